/*
 * Builds the power-off command and runs commands through a replaceable runner.
 * RequestSystemShutdown hands ShutdownCommand's argv to the runner, which refuses every request
 * until a ScopedSystemCommandRunner installs another.
 */
#include "platform/shutdown.h"

#include <QProcess>
#include <QStringList>
#include <utility>

#include "platform/event_pump.h"
#include "platform/services.h"

namespace platform {

namespace {

constexpr int kCommandTimeoutMs = 10000;

SystemCommandRunner& Runner() {
  static SystemCommandRunner runner = [](const std::vector<std::string>&) { return false; };
  return runner;
}

}  // namespace

std::vector<std::string> ShutdownCommand(bool forced) {
  // `shutdown` has no force switch; the forced form overrides the inhibitors by which
  // running programs hold a shutdown back.
  if (forced) return {"systemctl", "poweroff", "--ignore-inhibitors"};
  return {"shutdown", "-h", "now"};
}

bool RequestSystemShutdown(bool forced) {
  const SystemCommandRunner& runner = Runner();
  // An empty function counts as a refusal rather than being called.
  return runner && runner(ShutdownCommand(forced));
}

bool RunSystemCommand(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  QStringList arguments;
  // argv[0] is the program and the rest are its arguments, passed without a shell.
  for (size_t i = 1; i < argv.size(); ++i) arguments << QString::fromStdString(argv[i]);
  QProcess process;
  process.start(QString::fromStdString(argv[0]), arguments);
  if (!process.waitForStarted(kCommandTimeoutMs)) return false;
  const bool ended = WaitPumpingUntil(CurrentClock(), kCommandTimeoutMs, [&] {
    // waitForFinished(0) polls without blocking, so events keep flowing.
    return process.state() == QProcess::NotRunning || process.waitForFinished(0);
  });
  if (!ended) {
    // After a timeout the child is killed and waited for up to 1 s.
    process.kill();
    process.waitForFinished(1000);
    return false;
  }
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

ScopedSystemCommandRunner::ScopedSystemCommandRunner(SystemCommandRunner runner)
    : previous_(std::exchange(Runner(), std::move(runner))) {}

ScopedSystemCommandRunner::~ScopedSystemCommandRunner() { Runner() = std::move(previous_); }

}  // namespace platform
