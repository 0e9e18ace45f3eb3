/*
 * Provides the process-wide ProcessControl, with real hooks that end this program or start another
 * one detached. ScopedProcessControl copies the current hooks, installs its own, and restores the
 * copy when destroyed, so nested scopes unwind in reverse order.
 */
#include "updater/process_control.h"

#include <QProcess>
#include <QStringList>

#include "platform/program_exit.h"

namespace updater {

namespace {

ProcessControl RealProcessControl() {
  ProcessControl control;
  // Ended from inside nested waits: the program's one exit flushes and closes its files.
  control.end_program = [](int code) { platform::ExitProgram(code); };
  control.start_program = [](const std::string& program, const std::vector<std::string>& args) {
    QStringList list;
    for (const std::string& arg : args) list << QString::fromStdString(arg);
    // The hook reports whether Qt could start the program.
    return QProcess::startDetached(QString::fromStdString(program), list);
  };
  return control;
}

}  // namespace

ProcessControl& Process() {
  static ProcessControl control = RealProcessControl();
  return control;
}

ScopedProcessControl::ScopedProcessControl(ProcessControl control) : previous_(Process()) {
  Process() = std::move(control);
}

ScopedProcessControl::~ScopedProcessControl() { Process() = std::move(previous_); }

}  // namespace updater
