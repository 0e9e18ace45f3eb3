#pragma once

#include <vector>

#include "amf/dictionary.h"

namespace amf {

// How deep a read may nest before the rest of the stream is given up, and how deep a
// write or a JSON text may nest before a value is written as null. Writing is allowed
// deeper than reading, so that whatever was read can be written back.
inline constexpr int kMaxReadDepth = 256;
inline constexpr int kMaxWriteDepth = 1024;

// The trees on the way from the top value to the one being written. A tree met again on
// its own way down contains itself: it is written as null instead of without end.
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
    bool pushed_ = false;
  };

 private:
  int depth_ = 0;
  std::vector<const Dictionary*> trees_;
};

}  // namespace amf
