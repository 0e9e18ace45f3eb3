#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// The command line that powers the machine off; `forced` does not let running
// programs or inhibitors hold the shutdown back.
std::vector<std::string> ShutdownCommand(bool forced);

// Runs a command line; true when the system accepted it (it ran and ended with 0).
using SystemCommandRunner = std::function<bool(const std::vector<std::string>& argv)>;

// Asks the system to shut down; true when the request was accepted. Until the
// start routine installs the real runner, every request is refused, so nothing but
// the running program can power a machine off.
bool RequestSystemShutdown(bool forced);

// Runs the command as a child process, waiting for it at most 10 s while events
// keep being processed.
bool RunSystemCommand(const std::vector<std::string>& argv);

// Installs a runner for its lifetime and puts the previous one back afterwards.
class ScopedSystemCommandRunner {
 public:
  explicit ScopedSystemCommandRunner(SystemCommandRunner runner);
  ~ScopedSystemCommandRunner();
  ScopedSystemCommandRunner(const ScopedSystemCommandRunner&) = delete;
  ScopedSystemCommandRunner& operator=(const ScopedSystemCommandRunner&) = delete;

 private:
  SystemCommandRunner previous_;
};

}  // namespace platform
