// A week of play on the virtual clock: one account logged in through the fake portal and game
// server, "开始挂机" on the main window, then seven simulated days of the loop's passes, the
// one-second tick, the five-minute timer's hourly resets and day changes, and one lost game link
// a day with its automatic relogin. Prints per simulated day the passes run, the requests the
// server decoded, the CPU time and the resident memory at the day's start and end, then whether
// the memory goal is met. The test doubles' records and the recorded log lines (the log box)
// are dropped every simulated hour, so that they do not count as the program's memory.
//
// Usage: soak_bench [days]   (default 7)
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/program_context.h"
#include "autoplay/auto_play_loop.h"
#include "main/program_start.h"
#include "platform/event_pump.h"
#include "platform/ini_file.h"
#include "road/road_fixture.h"
#include "ui/main_window.h"
#include "ui/road_controls.h"
#include "ui/window_hooks.h"

namespace {

constexpr int64_t kSecondMs = 1000;
constexpr int64_t kHourMs = 3600 * kSecondMs;
constexpr int64_t kDayMs = 24 * kHourMs;
// 2023-11-15 12:00:00 on the game's UTC+8 calendar: the day change falls mid-day.
constexpr int64_t kStartUnixMs = 1'700'020'800'000;
// Hours into each simulated day at which the server drops the game link.
constexpr int64_t kLinkLossAfterMs = 6 * kHourMs;
// The goal: each day's resident memory within 5 MB of its start, and no growth trend over
// the days' ends (a least-squares line from day 2 on, day 1 holding the warm-up).
constexpr double kDayLimitMB = 5.0;
constexpr double kTrendLimitMBPerDay = 0.5;

double ResidentMB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string GameTimeText(int64_t unix_seconds) {
  const platform::DateTime t = platform::UnixToDateTime(unix_seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute);
  return text;
}

// What one simulated day saw, counted from the test doubles before their records go.
struct DayFigures {
  long passes = 0;
  long requests = 0;
  long keep_alives = 0;
  long relogins = 0;
  long day_changes = 0;
  long errors = 0;
  double cpu_s = 0;
  double wall_s = 0;
  double rss_start = 0;
  double rss_end = 0;
};

// Moves the fake server's requests and the recorded log lines into the day's figures and
// drops them.
void CollectAndForget(session::RoadFixture& f, DayFigures& day) {
  for (const auto& r : f.game.requests()) {
    ++day.requests;
    if (r.Key() == "Player.") ++day.keep_alives;
  }
  f.game.ForgetRecords();
  for (const std::string& line : session::LogLines(f.t.ui)) {
    if (line == "[系统]重新登录完成") ++day.relogins;
    if (line == "[系统]跨天初始化") ++day.day_changes;
    if (line.starts_with("[错误]")) ++day.errors;
  }
  std::vector<testing_support::RecordingUiServices::Run>().swap(f.t.ui.runs);
  std::vector<platform::Panel>().swap(f.t.ui.refreshes);
  std::vector<bool>().swap(f.t.ui.relogin_enabled);
}

// The fixture's virtual clock, paced like the tests' clock (a few real microseconds a step)
// only while the account is not playing: login and relogin fetch pages on Qt's HTTP thread,
// which must keep up with virtual time. While the loop plays nothing goes over HTTP, and its
// waits (the keep-alive's unanswered 5 s every pass) run unpaced.
class SoakClock final : public platform::Clock {
 public:
  explicit SoakClock(platform::VirtualClock& inner) : inner_(inner) {}
  int64_t UnixMilliseconds() const override { return inner_.UnixMilliseconds(); }
  int64_t MonotonicMs() const override { return inner_.MonotonicMs(); }
  platform::DateTime LocalNow() const override { return inner_.LocalNow(); }
  void Sleep(int ms) override {
    inner_.Sleep(ms);
    const auto s = app::HasProgram() ? app::Program().session : nullptr;
    if (!s || s->state != 3) std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  std::unique_ptr<platform::TimerBackend> CreateTimer(std::function<void()> on_tick) override {
    return inner_.CreateTimer(std::move(on_tick));
  }

 private:
  platform::VirtualClock& inner_;
};

// Least-squares slope of `values` against their index.
double Slope(const std::vector<double>& values) {
  const double n = static_cast<double>(values.size());
  if (values.size() < 2) return 0;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    const double x = static_cast<double>(i);
    sx += x;
    sy += values[i];
    sxx += x * x;
    sxy += x * values[i];
  }
  return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

int RunSoak(int days) {
  const double wall_begin = WallSeconds();
  session::RoadFixture f;
  if (!f.loaded) {
    std::printf("soak: the carried protocol definition did not load\n");
    return 1;
  }
  SoakClock clock(f.t.clock);
  platform::ScopedServices services({&clock, &f.t.ui});
  f.t.clock.SetUnixMilliseconds(kStartUnixMs);
  session::Character character;
  character.live_server_time = true;
  session::PlayCharacter(f.game, character);
  platform::IniWrite(f.t.RunDir() / "Setting" / "JB_S12_10086.ini", "基本设置", "自动重连", "真");
  if (!session::EnterWithStoredLogin(f)) {
    std::printf("soak: the game login failed\n");
    return 1;
  }

  ui::MainWindow window;
  InstallLoopHooks(window);
  // A pass runs when the loop's timer finds the session due; counted as the loop decides.
  long passes = 0;
  ui::Hooks().auto_play_timer = [&] {
    const auto s = app::Program().session;
    if (s && s->state == 3 && s->timers.pass_countdown == 0 && s->run_state.pass_busy == 0) {
      ++passes;
    }
    autoplay::OnAutoPlayTimer(window.AutoPlayTimer());
  };
  window.FiveMinuteTimer().Start(300000);
  QAction* start = ui::TopToolbarItem(window, ui::kStartStopItem);
  f.t.ui.start_stop_caption = "停止挂机";  // what the window reports once clicked
  start->trigger();
  DayFigures login;  // the login and the first pass, before the first day
  CollectAndForget(f, login);

  std::printf(
      "Soak: %d simulated days of one account on the fake game server, from %s (game "
      "time),\n      the game link dropped %lld h into each day; resident memory in MB.\n",
      days, GameTimeText(f.t.clock.UnixSeconds()).c_str(),
      static_cast<long long>(kLinkLossAfterMs / kHourMs));
  std::printf("%-4s %7s %9s %6s %8s %7s %7s %8s %8s %9s %9s %8s\n", "day", "passes", "requests",
              "keep", "relogin", "daychg", "errors", "cpu s", "wall s", "rss start", "rss end",
              "change");

  std::vector<DayFigures> figures;
  figures.reserve(static_cast<size_t>(days));
  int final_state = 0;
  for (int d = 1; d <= days; ++d) {
    DayFigures day;
    const long passes_before = passes;
    day.rss_start = ResidentMB();
    const double cpu_begin = CpuSeconds();
    const double wall_day_begin = WallSeconds();
    const int64_t day_begin = f.Now();
    const int64_t day_end = day_begin + kDayMs;
    int64_t next_collect = day_begin + kHourMs;
    bool link_dropped = false;
    // One-second steps with the window's events between them, as the event loop would run
    // the timers; a pass's own waits move the clock in their small steps inside a step.
    while (f.Now() < day_end) {
      if (!link_dropped && f.Now() - day_begin >= kLinkLossAfterMs) {
        f.game.CloseClients();
        link_dropped = true;
      }
      platform::PumpEventsOnce();
      f.t.clock.Advance(std::min(kSecondMs, day_end - f.Now()));
      if (f.Now() >= next_collect) {
        CollectAndForget(f, day);
        next_collect += kHourMs;
      }
    }
    CollectAndForget(f, day);
    day.passes = passes - passes_before;
    day.cpu_s = CpuSeconds() - cpu_begin;
    day.wall_s = WallSeconds() - wall_day_begin;
    day.rss_end = ResidentMB();
    figures.push_back(day);
    std::printf("%-4d %7ld %9ld %6ld %8ld %7ld %7ld %8.2f %8.2f %9.1f %9.1f %+8.2f\n", d,
                day.passes, day.requests, day.keep_alives, day.relogins, day.day_changes,
                day.errors, day.cpu_s, day.wall_s, day.rss_start, day.rss_end,
                day.rss_end - day.rss_start);
    std::fflush(stdout);
  }
  final_state = f.Session().state;
  start->trigger();  // "停止挂机"
  RemoveLoopHooks();

  // The goal.
  bool flat = true;
  double worst = 0;
  for (const DayFigures& day : figures) {
    const double change = day.rss_end - day.rss_start;
    worst = std::max(worst, std::abs(change));
    flat = flat && std::abs(change) <= kDayLimitMB;
  }
  std::vector<double> ends;
  for (size_t i = 1; i < figures.size(); ++i) ends.push_back(figures[i].rss_end);
  const double slope = Slope(ends);
  const bool no_trend = slope <= kTrendLimitMBPerDay;
  long total_passes = 0, total_requests = 0, total_relogins = 0;
  double total_cpu = 0;
  for (const DayFigures& day : figures) {
    total_passes += day.passes;
    total_requests += day.requests;
    total_relogins += day.relogins;
    total_cpu += day.cpu_s;
  }
  std::printf(
      "total: %ld passes, %ld requests, %ld relogins, %.2f s CPU; session state at the "
      "end %d (3 = auto-play)\n",
      total_passes, total_requests, total_relogins, total_cpu, final_state);
  std::printf(
      "largest change within a day: %.2f MB (limit %.1f); trend of the days' ends from "
      "day 2: %+.3f MB/day (limit %.1f)\n",
      worst, kDayLimitMB, slope, kTrendLimitMBPerDay);
  std::printf("real run time: %.1f s\n", WallSeconds() - wall_begin);
  const bool met = flat && no_trend && figures.size() == static_cast<size_t>(days);
  std::printf("GOAL %s: memory flat within %.0f MB per day and no growth trend\n",
              met ? "MET" : "NOT MET", kDayLimitMB);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int days = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  return RunSoak(days);
}
