#pragma once

#include <functional>
#include <string>
#include <vector>

namespace updater {

// Ending this program and starting another: real by default, replaced by tests, which must
// neither end nor start a process.
struct ProcessControl {
  // Ends the program at once with the exit code; returns only when replaced.
  std::function<void(int)> end_program;
  // Starts a program file detached with the arguments; false when it did not start.
  std::function<bool(const std::string&, const std::vector<std::string>&)> start_program;
};

ProcessControl& Process();

// Puts its own hooks in place for its lifetime.
class ScopedProcessControl {
 public:
  explicit ScopedProcessControl(ProcessControl control);
  ~ScopedProcessControl();
  ScopedProcessControl(const ScopedProcessControl&) = delete;
  ScopedProcessControl& operator=(const ScopedProcessControl&) = delete;

 private:
  ProcessControl previous_;
};

}  // namespace updater
