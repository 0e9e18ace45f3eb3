#pragma once

#include <cstddef>
#include <memory>
#include <unordered_set>

#include "amf/dictionary.h"

namespace amf {

// How deep a read may nest before the rest of the stream is given up, and how deep a
// write or a JSON text may nest before a value is written as null. Writing is allowed
// deeper than reading, so that whatever was read can be written back.
inline constexpr int kMaxReadDepth = 256;
inline constexpr int kMaxWriteDepth = 1024;

// The budget of one write. A tree shared by several parents is written in full at each
// of them, so a few hundred bytes read with references can stand for an output of any
// size; a write that passes either bound fails instead.
inline constexpr std::size_t kMaxWriteValues = std::size_t{1} << 20;
inline constexpr std::size_t kMaxWriteBytes = std::size_t{64} << 20;
struct WriteBudget {
  std::size_t values = kMaxWriteValues;
  std::size_t bytes = kMaxWriteBytes;
};

// The budget of writing back what was read from `input_bytes` bytes, so that a write costs
// in step with its input. Without sharing, a value written was read from about a byte, and
// a JSON text takes a few bytes per byte read: the shares leave room for ordinary sharing.
// Smaller inputs count as kMinBudgetInputBytes; the fixed budget stays the ceiling.
inline constexpr std::size_t kWriteValuesPerInputByte = 16;
inline constexpr std::size_t kWriteBytesPerInputByte = 256;
inline constexpr std::size_t kMinBudgetInputBytes = 256;
constexpr WriteBudget WriteBudgetForInput(std::size_t input_bytes) {
  const std::size_t counted =
      input_bytes > kMinBudgetInputBytes ? input_bytes : kMinBudgetInputBytes;
  const auto share = [counted](std::size_t per_byte, std::size_t ceiling) {
    return counted > ceiling / per_byte ? ceiling : counted * per_byte;
  };
  return {.values = share(kWriteValuesPerInputByte, kMaxWriteValues),
          .bytes = share(kWriteBytesPerInputByte, kMaxWriteBytes)};
}

// The trees on the way from the top value to the one being written, and the work done
// so far. A tree met again on its own way down contains itself: it is written as null
// instead of without end. A copy (a hand-over to a codec of the other format) shares
// the work done, so one write has one budget.
class WritePath {
 public:
  // One level down, taking `tree` (when given) onto the path; allowed() is false, and
  // nothing changes, when that would pass the depth bound or `tree` is already on it.
  class Scope {
   public:
    explicit Scope(WritePath& path, const Dictionary* tree = nullptr);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    bool allowed() const { return allowed_; }

   private:
    WritePath& path_;
    bool allowed_ = false;
    const Dictionary* pushed_ = nullptr;
  };

  WritePath() : WritePath(WriteBudget{}) {}
  explicit WritePath(WriteBudget budget);

  // Counts one value about to be written, the output having reached `output_size`
  // (measured from the size at the first call); false, and the write failed, once
  // either bound of the budget is passed.
  bool Spend(std::size_t output_size);
  // For a value that has no encoding; what was written is to be dropped.
  void Fail() { work_->failed = true; }
  bool failed() const { return work_->failed; }
  // Starts a new write on the same path: the budget whole again, no failure.
  void ResetWork();

 private:
  struct Work {
    WriteBudget budget;
    std::size_t values = 0;
    std::size_t first_size = 0;
    bool started = false;
    bool failed = false;
  };

  int depth_ = 0;
  // A set, so that each level costs the same however deep the path is.
  std::unordered_set<const Dictionary*> trees_;
  std::shared_ptr<Work> work_;
};

}  // namespace amf
