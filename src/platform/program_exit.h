#pragma once

#include <functional>

namespace platform {

// Ends the process with `code` from wherever it is called, nested waits included:
// the open numbered files and the standard streams are flushed and closed first.
// Leaving nested event loops would not unwind them, so nothing else is relied on.
[[noreturn]] void ExitProgram(int code);

// The last step of ExitProgram, after the flush: ends the process. It must not return;
// a test puts in one that throws.
using ProcessEnd = std::function<void(int code)>;

// Installs a process end for its lifetime and puts the previous one back afterwards.
class ScopedProcessEnd {
 public:
  explicit ScopedProcessEnd(ProcessEnd end);
  ~ScopedProcessEnd();
  ScopedProcessEnd(const ScopedProcessEnd&) = delete;
  ScopedProcessEnd& operator=(const ScopedProcessEnd&) = delete;

 private:
  ProcessEnd previous_;
};

}  // namespace platform
