// The log box under a long run: the main window offscreen with the real UI services, lines
// logged as the program logs them. Prints the resident memory and the time one more line takes
// once the box holds 10,000 and 100,000 lines.
#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/log_writer.h"
#include "app/program_context.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "ui/main_window.h"
#include "ui/qt_ui_services.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kProbeLines = 200;

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
  }
  return -1;
}

void LogOne(const session::GameSession& session, int n) {
  app::LogLine(session, "[系统]",
               "第" + std::to_string(n) + "次: 进入城镇, 领取每日奖励 铜钱+1200 经验+560");
}

struct LineCost {
  double append_ms = 0;   // the LogLine call alone
  double repaint_ms = 0;  // the call and the event processing that shows it
};

// Grows the box to `lines` (repainting now and then, as a busy program would), then times
// kProbeLines more lines both ways and gives the mean per line.
LineCost CostAt(const session::GameSession& session, int& logged, int lines) {
  while (logged < lines) {
    LogOne(session, ++logged);
    if (logged % 100 == 0) QCoreApplication::processEvents();
  }
  QCoreApplication::processEvents();
  LineCost cost;
  auto start = Clock::now();
  for (int i = 0; i < kProbeLines; ++i) LogOne(session, ++logged);
  cost.append_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  QCoreApplication::processEvents();
  start = Clock::now();
  for (int i = 0; i < kProbeLines; ++i) {
    LogOne(session, ++logged);
    QCoreApplication::processEvents();
  }
  cost.repaint_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  cost.append_ms /= kProbeLines;
  cost.repaint_ms /= kProbeLines;
  return cost;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QTemporaryDir run_dir;
  platform::SystemClock clock;
  ui::QtUiServices ui_services;
  platform::ScopedServices services({&clock, &ui_services});
  app::ScopedProgram program(std::filesystem::path(run_dir.path().toStdString()));
  ui::MainWindow window;
  ui_services.SetBox(platform::RichTextBox::Log, window.LogBox());
  window.show();
  QCoreApplication::processEvents();

  const session::GameSession& session = *program.context().session;
  std::printf("log box: resident memory with the window up: %ld KiB\n", ResidentKiB());
  int logged = 0;
  const auto start = Clock::now();
  for (const int lines : {10000, 100000}) {
    const LineCost cost = CostAt(session, logged, lines);
    const std::chrono::duration<double> total = Clock::now() - start;
    std::printf(
        "log box: after %d lines: one more line %.3f ms to append, %.3f ms with its repaint "
        "(means of %d); resident %ld KiB; %.1f s spent so far\n",
        lines, cost.append_ms, cost.repaint_ms, kProbeLines, ResidentKiB(), total.count());
  }
  return 0;
}
