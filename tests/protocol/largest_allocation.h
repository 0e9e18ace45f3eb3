#pragma once

#include <cstddef>

namespace protocol::testing {

// Records the largest block that operator new hands out on this thread while it lives.
class LargestAllocation {
 public:
  LargestAllocation();
  ~LargestAllocation();
  LargestAllocation(const LargestAllocation&) = delete;
  LargestAllocation& operator=(const LargestAllocation&) = delete;

  std::size_t bytes() const;
};

}  // namespace protocol::testing
