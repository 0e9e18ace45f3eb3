// A week of play with every routine on, on the virtual clock: one account logged in through
// the fake portal and game server, every "自动…" setting on, "开始挂机" on the main window,
// then seven simulated days of the loop's passes, the one-second tick, the five-minute
// timer's hourly resets and day changes, and one lost game link a day with its automatic
// relogin. Run twice: against a server that answers every request it has no script for with
// its neutral answer, and against one that answers nothing once the account is in game;
// or against one that answers with values drawn from a seed, some not at all, with
// notifications between (the fake server's random mode), once per seed.
// Prints per simulated day the passes, the requests (and the modules sending most), the
// longest and median pass, CPU time and resident memory, then the goals. The test doubles'
// records and the recorded log lines are dropped every simulated hour, so that they do not
// count as the program's memory.
//
// Usage: soak_bench [days] [neutral|silent|random [seed…]]   (default 7, neutral and silent;
// random without seeds takes 1 to 5)
// SOAK_TRACE=RunName prints the requests of that routine's first run that sends any;
// SOAK_EXIT_LIVE=1 ends the process after the last day without freeing anything.
#include <malloc.h>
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
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/program_context.h"
#include "autoplay/auto_play_loop.h"
#include "autoplay/pass_routines.h"
#include "engine/battle_runner.h"
#include "main/program_start.h"
#include "platform/event_pump.h"
#include "platform/ini_file.h"
#include "road/road_fixture.h"
#include "session/settings_access.h"
#include "soak_goals.h"
#include "soak_tally.h"
#include "soak_world.h"
#include "ui/main_window.h"
#include "ui/road_controls.h"
#include "ui/window_hooks.h"

namespace soak {
namespace {

constexpr int64_t kSecondMs = 1000;
constexpr int64_t kHourMs = 3600 * kSecondMs;
constexpr int64_t kDayMs = 24 * kHourMs;
// 2023-11-15 12:00:00 on the game's UTC+8 calendar: the day change falls mid-day.
constexpr int64_t kStartUnixMs = 1'700'020'800'000;
// Hours into each simulated day at which the server drops the game link.
constexpr int64_t kLinkLossAfterMs = 6 * kHourMs;
// A pass still running after this much virtual time is taken as one that never ends: the
// run stops and names the routine it is in.
constexpr int64_t kStuckPassMs = 2 * kDayMs;
constexpr double kDayLimitMB = 5.0;
constexpr double kTrendLimitMBPerDay = 0.5;

enum class Mode { kNeutral, kSilent, kRandom };

const char* ModeName(Mode mode) {
  return mode == Mode::kNeutral ? "neutral" : mode == Mode::kSilent ? "silent" : "random";
}

double ResidentMB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// What the heap holds: resident memory that grows while this stays flat is the allocator
// keeping freed room, not the program keeping data.
double HeapInUseMB() { return static_cast<double>(mallinfo2().uordblks) / 1e6; }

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

std::string Seconds(int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(ms) / 1000.0);
  return text;
}

// One run of the soak against one kind of server.
class Soak {
 public:
  Soak(Mode mode, int days, uint64_t seed = 0) : mode_(mode), days_(days), seed_(seed) {}

  bool Run();

  // The clock's hook: every wait of the program passes here.
  void OnSleep(int ms);

 private:
  void WrapRoutines();
  void OnPassTimer(ui::MainWindow& window);
  void UpdateSilence();
  void DropLinkWhenDue();
  void Collect(DayFigures& day);
  long BattlesLogged(size_t from) const;
  bool LinkLostSince(size_t from) const;
  void Trace(size_t from);
  void TraceOver(const char* name, const RoutineRun& run, size_t from, size_t log_from);
  std::set<std::string> traced_over_;
  void PrintDay(int d, const DayFigures& day) const;
  void PrintWeek(const std::vector<DayFigures>& figures, int final_state) const;

  Mode mode_;
  int days_;
  uint64_t seed_;
  int day_ = 0;  // the simulated day under way, from 1
  std::unique_ptr<session::RoadFixture> f_;
  std::vector<std::unique_ptr<autoplay::ScopedPassRoutine>> wrapped_;
  // The pass under way: when it began (-1 outside passes), the routine it is in.
  int64_t pass_began_ = -1;
  const char* routine_ = "";
  size_t head_end_ = 0;
  int64_t drop_link_at_ = -1;  // when the server drops the game link next; -1 none due
  // SOAK_TRACE=RunName: the requests of that routine's first run that sends any.
  std::string trace_ = std::getenv("SOAK_TRACE")
                           ? std::getenv("SOAK_TRACE")
                           : "";  // where the pass's first routine began in the server's records
  PassFigures pass_;
  // The day under way: its passes' lengths and its longest pass. Only these are kept, so
  // that the soak's own records do not grow with the passes.
  std::vector<int64_t> pass_ms_;
  PassFigures longest_;
  std::map<std::string, RoutineWeek> routines_;
  RepeatWatch repeats_;
  // Random server: the runs that sent most, passes past their allowance, the "[错误]" lines.
  BusiestRuns busiest_{5};
  long passes_over_ = 0;
  int64_t sweep_held_ms_ = 0;      // pass time while the server's sweep countdown ran
  int64_t routines_sweep_ms_ = 0;  // of it, inside the routines
  // The largest count named since each routine's last run: a routine may page through a
  // number the server named before it ran (the mails' total).
  std::map<std::string, int64_t> counts_since_run_;
  // Hands the counts named since the last call to every routine but `running`.
  void CarryCounts(const char* running) {
    const int64_t named = f_->game.largest_count();
    f_->game.RestartCountWatch();
    for (auto& [name, count] : counts_since_run_) {
      if (!running || name != running) count = std::max(count, named);
    }
  }
  std::string first_pass_over_;
  std::map<std::string, long> errors_;
  int battle_speed_ = 2;
};

void Soak::OnSleep(int ms) {
  if (pass_began_ >= 0 && app::HasProgram() && app::Program().session &&
      app::Program().session->timers.sweep_countdown > 0) {
    sweep_held_ms_ += ms;
  }
  DropLinkWhenDue();
  UpdateSilence();
  if (pass_began_ >= 0 && f_ && f_->Now() - pass_began_ > kStuckPassMs) {
    std::printf("%s: a pass has run %s h of virtual time and has not ended; it is in %s\n",
                ModeName(mode_), Seconds((f_->Now() - pass_began_) / 3600).c_str(), routine_);
    std::fflush(stdout);
    std::_Exit(3);
  }
}

// Checked at every wait too, so that the link is lost wherever the program is then, most
// often inside a pass.
void Soak::DropLinkWhenDue() {
  if (drop_link_at_ < 0 || !f_ || f_->Now() < drop_link_at_) return;
  drop_link_at_ = -1;
  f_->game.CloseClients();
}

// The silent server answers the login and the load (the relogin's too) and nothing once
// the account is in game.
void Soak::UpdateSilence() {
  if (!f_ || mode_ != Mode::kSilent) return;
  const auto s = app::HasProgram() ? app::Program().session : nullptr;
  f_->game.SetSilent(s && (s->state == 2 || s->state == 3));
}

// Every routine of the pass table, each counted: its requests and its virtual time.
void Soak::WrapRoutines() {
  for (std::span<autoplay::PassRoutine> part :
       {autoplay::TimedEventRoutines(), autoplay::LaterRoutines()}) {
    for (const autoplay::PassRoutine& slot : part) {
      routines_[slot.name];
      counts_since_run_[slot.name];
      if (!slot.run) continue;
      const char* name = slot.name;
      autoplay::ActivityRoutine run = slot.run;
      wrapped_.push_back(std::make_unique<autoplay::ScopedPassRoutine>(
          name, [this, name, run](std::shared_ptr<session::GameSession>& current) {
            const size_t before = f_->game.requests().size();
            const size_t log_before = f_->t.ui.runs.size();
            const long members_before = f_->game.random_members();
            const int64_t sweep_before = sweep_held_ms_;
            CarryCounts(nullptr);
            if (head_end_ == 0) head_end_ = before;
            const int64_t began = f_->Now();
            routine_ = name;
            run(current);
            // A last request sent without a wait reaches the server before the next
            // routine's first.
            platform::PumpEventsOnce();
            routine_ = "";
            RoutineRun cost = CostOf(f_->game.requests(), before, f_->game.requests().size(),
                                     BattlesLogged(log_before), mode_ == Mode::kRandom);
            cost.ms = f_->Now() - began;
            cost.link_lost = LinkLostSince(log_before);
            if (mode_ == Mode::kRandom) {
              cost.members = f_->game.random_members() - members_before;
              cost.largest_count = std::max(f_->game.largest_count(), counts_since_run_[name]);
              counts_since_run_[name] = 0;
              CarryCounts(name);
              cost.allowed_ms += cost.battles * kReadinessMs + cost.members * kPerMemberMs +
                                 (sweep_held_ms_ - sweep_before);
              routines_sweep_ms_ += sweep_held_ms_ - sweep_before;
              NoteDrivers(f_->game.requests(), before, f_->game.requests().size(), cost);
            }
            if (cost.requests > 0 && trace_ == name) Trace(before);
            // The first run of each routine past its allowance shows its requests and log.
            if (mode_ == Mode::kRandom && !cost.link_lost && cost.ms > cost.allowed_ms &&
                !IsEventRoutine(name) && traced_over_.insert(name).second) {
              TraceOver(name, cost, before, log_before);
            }
            if (cost.requests > 0 || cost.ms > 0) pass_.routines[name] = cost;
          }));
    }
  }
}

void Soak::OnPassTimer(ui::MainWindow& window) {
  UpdateSilence();
  const auto s = app::Program().session;
  const bool due = s && s->state == 3 && s->timers.pass_countdown == 0 &&
                   s->run_state.pass_busy == 0 && s->run_state.sword_draw_busy == 0;
  if (!due) {
    autoplay::OnAutoPlayTimer(window.AutoPlayTimer());
    return;
  }
  pass_ = PassFigures{};
  pass_began_ = f_->Now();
  sweep_held_ms_ = 0;
  routines_sweep_ms_ = 0;
  head_end_ = 0;
  const size_t requests_before = f_->game.requests().size();
  const size_t log_before = f_->t.ui.runs.size();
  autoplay::OnAutoPlayTimer(window.AutoPlayTimer());
  pass_.ms = f_->Now() - pass_began_;
  pass_began_ = -1;
  const size_t requests_after = f_->game.requests().size();
  pass_.whole =
      CostOf(f_->game.requests(), requests_before, requests_after, BattlesLogged(log_before));
  pass_.whole.ms = pass_.ms;
  // What the pass may wait: its routines' allowances and the loop's own requests before
  // the first routine (keep-alive, the player's info, the reset follow-ups).
  pass_.whole.allowed_ms = CostOf(f_->game.requests(), requests_before,
                                  head_end_ ? head_end_ : requests_after, 0, mode_ == Mode::kRandom)
                               .allowed_ms;
  // The loop's own sweep wait, outside the routines.
  if (mode_ == Mode::kRandom) pass_.whole.allowed_ms += sweep_held_ms_ - routines_sweep_ms_;
  for (auto& [name, run] : pass_.routines) {
    if (IsEventRoutine(name) && run.allowed_ms < kEventWindowMs) {
      pass_.window_ms += kEventWindowMs - run.allowed_ms;
      run.allowed_ms = kEventWindowMs;
    }
    pass_.whole.allowed_ms += run.allowed_ms;
    RoutineWeek& r = routines_[name];
    r.requests += run.requests;
    // A run that lost the link also holds the relogin's requests and time.
    if (!run.link_lost) {
      r.most_in_pass = std::max(r.most_in_pass, run.requests - run.rounds - run.keep_alives);
    }
    if (run.battles > 0) {
      r.most_rounds_per_battle = std::max(r.most_rounds_per_battle, run.rounds / run.battles);
    }
    r.longest_ms = std::max(r.longest_ms, run.ms);
    if (run.link_lost) {
      ++r.runs_with_link_loss;
    } else {
      r.most_over_ms = std::max(r.most_over_ms, run.ms - run.allowed_ms);
      const long own = run.requests - run.rounds - run.keep_alives;
      if (mode_ == Mode::kRandom) {
        if (own > RequestBound(run)) ++r.runs_over_request_bound;
        busiest_.Offer({name, day_, run, own});
      }
    }
  }
  if (mode_ == Mode::kRandom && pass_.ms > pass_.whole.allowed_ms) {
    ++passes_over_;
    if (first_pass_over_.empty()) {
      std::string where;
      for (const auto& [name, run] : pass_.routines) {
        if (run.ms > run.allowed_ms && !run.link_lost) {
          where += " " + name + " " + Seconds(run.ms) + " s (may " + Seconds(run.allowed_ms) + ")";
        }
      }
      first_pass_over_ = "day " + std::to_string(day_) + ": " + Seconds(pass_.ms) + " s against " +
                         Seconds(pass_.whole.allowed_ms) + " s;" + where;
    }
  }
  pass_ms_.push_back(pass_.ms);
  if (pass_.ms >= longest_.ms) longest_ = std::move(pass_);
}

void Soak::Trace(size_t from) {
  std::printf("%s, its first run that sent requests, from %s s into the pass:\n", trace_.c_str(),
              Seconds(f_->Now() - pass_began_).c_str());
  for (size_t i = from; i < f_->game.requests().size(); ++i) {
    const auto& r = f_->game.requests()[i];
    std::printf("  %9s %s %.120s\n", Seconds(r.at_ms - pass_began_).c_str(), r.Key().c_str(),
                protocol::JsonToText(r.fields).c_str());
  }
  trace_.clear();
}

void Soak::TraceOver(const char* name, const RoutineRun& run, size_t from, size_t log_from) {
  std::printf("day %d: %s ran %s s, past the %s s its requests and answers allow:\n", day_, name,
              Seconds(run.ms).c_str(), Seconds(run.allowed_ms).c_str());
  const int64_t began = f_->Now() - run.ms;
  for (size_t i = from; i < f_->game.requests().size(); ++i) {
    const auto& r = f_->game.requests()[i];
    std::printf("  %9s %s %.100s%s\n", Seconds(r.at_ms - began).c_str(), r.Key().c_str(),
                protocol::JsonToText(r.fields).c_str(), r.unanswered ? " (unanswered)" : "");
  }
  for (size_t i = log_from; i < f_->t.ui.runs.size(); ++i) {
    if (f_->t.ui.runs[i].box != platform::RichTextBox::Log) continue;
    std::printf("  log: %.150s", f_->t.ui.runs[i].text.c_str());
  }
  std::printf("\n");
}

// The battle runner's closing lines ("本次战斗共用N回合,M秒") logged since `from`.
long Soak::BattlesLogged(size_t from) const {
  long battles = 0;
  for (size_t i = from; i < f_->t.ui.runs.size(); ++i) {
    if (f_->t.ui.runs[i].text.find("[战斗]本次战斗共用") != std::string::npos) ++battles;
  }
  return battles;
}

// Whether the link loss ("[错误]掉线了…") was logged since `from`.
bool Soak::LinkLostSince(size_t from) const {
  for (size_t i = from; i < f_->t.ui.runs.size(); ++i) {
    if (f_->t.ui.runs[i].text.find("掉线了") != std::string::npos) return true;
  }
  return false;
}

// Moves the fake server's requests and the recorded log lines into the day's figures and
// drops them.
void Soak::Collect(DayFigures& day) {
  session::RoadFixture& f = *f_;
  for (const auto& r : f.game.requests()) {
    ++day.requests;
    ++day.modules[r.module.empty() ? "?" : r.module];
  }
  day.quick_repeats += repeats_.Count(f.game.requests(), mode_ == Mode::kRandom);
  f.game.ForgetRecords();
  const double heap = HeapInUseMB();
  day.heap_floor = day.heap_floor == 0 ? heap : std::min(day.heap_floor, heap);
  for (const std::string& line : session::LogLines(f.t.ui)) {
    if (line == "[系统]重新登录完成") ++day.relogins;
    if (line == "[系统]跨天初始化") ++day.day_changes;
    if (line.starts_with("[错误]")) {
      ++day.errors;
      const std::string text = line.substr(0, 200);
      if (errors_.size() < 40 || errors_.contains(text)) ++errors_[text];
    }
  }
  std::vector<testing_support::RecordingUiServices::Run>().swap(f.t.ui.runs);
  std::vector<platform::Panel>().swap(f.t.ui.refreshes);
  std::vector<testing_support::RecordingUiServices::MessageBox>().swap(f.t.ui.boxes);
  std::vector<bool>().swap(f.t.ui.relogin_enabled);
  std::map<std::string, std::vector<std::string>>().swap(f.t.ui.label_history);
}

void Soak::PrintDay(int d, const DayFigures& day) const {
  const std::vector<int64_t>& lengths = day.pass_ms;
  const int64_t longest = lengths.empty() ? 0 : *std::max_element(lengths.begin(), lengths.end());
  std::printf(
      "%-4d %6ld %8ld %7ld %7s %7s %6ld %6ld %6ld %7.2f %7.2f %8.1f %8.1f %+7.2f %7.1f %8.1f\n", d,
      day.passes, day.requests, day.quick_repeats, Seconds(longest).c_str(),
      Seconds(Median(lengths)).c_str(), day.relogins, day.day_changes, day.errors, day.cpu_s,
      day.wall_s, day.rss_start, day.rss_end, day.rss_end - day.rss_start, day.heap_end,
      day.heap_floor);
  std::string top = "     modules:";
  for (const auto& [module, count] : Top(day.modules, 10)) {
    top += " " + module + " " + std::to_string(count);
  }
  std::printf("%s\n", top.c_str());
}

bool Soak::Run() {
  const double wall_begin = WallSeconds();
  f_ = std::make_unique<session::RoadFixture>();
  session::RoadFixture& f = *f_;
  if (!f.loaded) {
    std::printf("soak: the carried protocol definition did not load\n");
    return false;
  }
  testing_support::PacedClock clock(
      f.t.clock, [this](int ms) { OnSleep(ms); }, NotPlaying);
  platform::ScopedServices services({&clock, &f.t.ui});
  f.t.clock.SetUnixMilliseconds(kStartUnixMs);
  LoadSoakTables(f.t.context().data_tables.tables);
  session::PlayCharacter(f.game, World::Character());
  World world(f.game);
  f.game.AnswerUnscriptedNeutrally(mode_ == Mode::kNeutral);
  if (mode_ == Mode::kRandom) f.game.AnswerUnscriptedRandomly(seed_);
  const auto settings = f.t.RunDir() / "Setting" / "JB_S12_10086.ini";
  platform::IniWrite(settings, "基本设置", "自动重连", "真");
  TurnOnEveryRoutine(settings);
  if (!session::EnterWithStoredLogin(f)) {
    std::printf("soak: the game login failed\n");
    return false;
  }
  battle_speed_ = session::SettingInt(f.Session().settings, "战斗速度");

  ui::MainWindow window;
  InstallLoopHooks(window);
  WrapRoutines();
  ui::Hooks().auto_play_timer = [&] { OnPassTimer(window); };
  window.FiveMinuteTimer().Start(300000);
  QAction* start = ui::TopToolbarItem(window, ui::kStartStopItem);
  f.t.ui.start_stop_caption = "停止挂机";  // what the window reports once clicked
  start->trigger();
  DayFigures login;  // the login and the first pass, before the first day
  Collect(login);
  pass_ms_.clear();
  longest_ = PassFigures{};

  const std::string seed_text =
      mode_ == Mode::kRandom ? " (seed " + std::to_string(seed_) + ")" : std::string();
  std::printf(
      "\nSoak against the %s server%s: %d simulated days of one account with every routine on, "
      "from %s (game time),\nthe game link dropped %lld h into each day; pass times in virtual "
      "seconds, memory in MB.\n",
      ModeName(mode_), seed_text.c_str(), days_, GameTimeText(f.t.clock.UnixSeconds()).c_str(),
      static_cast<long long>(kLinkLossAfterMs / kHourMs));
  std::printf("%-4s %6s %8s %7s %7s %7s %6s %6s %6s %7s %7s %8s %8s %7s %7s %8s\n", "day", "passes",
              "requests", "repeats", "longest", "median", "relog", "daychg", "errors", "cpu s",
              "wall s", "rss beg", "rss end", "change", "heap", "heap min");

  std::vector<DayFigures> figures;
  figures.reserve(static_cast<size_t>(days_));
  for (int d = 1; d <= days_; ++d) {
    day_ = d;
    DayFigures day;
    day.rss_start = ResidentMB();
    const double cpu_begin = CpuSeconds();
    const double wall_day_begin = WallSeconds();
    const int64_t day_begin = f.Now();
    const int64_t day_end = day_begin + kDayMs;
    int64_t next_collect = day_begin + kHourMs;
    drop_link_at_ = day_begin + kLinkLossAfterMs;
    // One-second steps with the window's events between them, as the event loop would run
    // the timers; a pass's own waits move the clock in their small steps inside a step.
    while (f.Now() < day_end) {
      DropLinkWhenDue();
      platform::PumpEventsOnce();
      f.t.clock.Advance(std::min(kSecondMs, day_end - f.Now()));
      UpdateSilence();
      if (f.Now() >= next_collect) {
        Collect(day);
        next_collect += kHourMs;
      }
    }
    Collect(day);
    day.pass_ms = std::move(pass_ms_);
    pass_ms_.clear();
    day.longest = std::move(longest_);
    longest_ = PassFigures{};
    day.passes = static_cast<long>(day.pass_ms.size());
    day.cpu_s = CpuSeconds() - cpu_begin;
    day.wall_s = WallSeconds() - wall_day_begin;
    day.rss_end = ResidentMB();
    day.heap_end = HeapInUseMB();
    PrintDay(d, day);
    std::fflush(stdout);
    figures.push_back(std::move(day));
  }
  // SOAK_EXIT_LIVE: end here, so that a heap profiler reports what the program still
  // holds after the last day as not freed.
  if (std::getenv("SOAK_EXIT_LIVE")) std::_Exit(0);
  const int final_state = f.Session().state;
  start->trigger();  // "停止挂机"
  RemoveLoopHooks();
  wrapped_.clear();
  PrintWeek(figures, final_state);
  std::printf("real run time: %.1f s\n", WallSeconds() - wall_begin);
  f_.reset();
  return true;
}

void Soak::PrintWeek(const std::vector<DayFigures>& figures, int final_state) const {
  long total_passes = 0, total_requests = 0, total_relogins = 0, total_repeats = 0;
  double total_cpu = 0;
  const PassFigures* longest = nullptr;
  for (const DayFigures& day : figures) {
    total_passes += day.passes;
    total_requests += day.requests;
    total_relogins += day.relogins;
    total_repeats += day.quick_repeats;
    total_cpu += day.cpu_s;
    if (day.passes > 0 && (!longest || day.longest.ms > longest->ms)) longest = &day.longest;
  }
  std::printf(
      "total: %ld passes, %ld requests, %ld relogins, %.2f s CPU (%.2f s per simulated day); "
      "session state at the end %d (3 = auto-play)\n",
      total_passes, total_requests, total_relogins, total_cpu,
      figures.empty() ? 0.0 : total_cpu / static_cast<double>(figures.size()), final_state);

  std::vector<std::string> idle;
  for (const auto& [name, r] : routines_) {
    if (r.requests == 0) idle.push_back(name);
  }
  std::string idle_text;
  for (const std::string& name : idle) idle_text += " " + name;
  std::printf("routines that sent nothing all week (%zu):%s\n", idle.size(), idle_text.c_str());
  std::string missing;
  for (const std::string& name : autoplay::MissingRoutines()) missing += " " + name;
  std::printf("empty slots of the pass table (not built yet):%s\n",
              missing.empty() ? " none" : missing.c_str());
  std::printf(
      "per routine: requests all week, most of its own in one pass (battle rounds and "
      "keep-alives aside), most rounds per battle, its longest run and the most it ran "
      "beyond what its requests may wait (virtual s):\n");
  for (const auto& [name, r] : routines_) {
    if (r.requests == 0 && r.longest_ms == 0) continue;
    std::printf("  %-24s %8ld %6ld %6ld %9s %9s\n", name.c_str(), r.requests, r.most_in_pass,
                r.most_rounds_per_battle, Seconds(r.longest_ms).c_str(),
                Seconds(r.most_over_ms).c_str());
  }
  if (longest) {
    std::map<std::string, long> by_time;
    for (const auto& [name, run] : longest->routines) by_time[name] = static_cast<long>(run.ms);
    std::string where;
    for (const auto& [name, took] : Top(by_time, 5))
      where += " " + name + " " + Seconds(took) + " s";
    std::printf(
        "longest pass: %s s, %ld requests (%ld keep-alives), %ld battles with %ld rounds; its "
        "time went to:%s\n",
        Seconds(longest->ms).c_str(), longest->whole.requests, longest->whole.keep_alives,
        longest->whole.battles, longest->whole.rounds, where.c_str());
  }
  if (!repeats_.examples().empty()) {
    std::printf("quick repeats, the first ones:\n");
    for (const std::string& e : repeats_.examples()) std::printf("  %s\n", e.c_str());
  }

  // The goals.
  bool all_days = figures.size() == static_cast<size_t>(days_);
  // The first day is the warm-up, as for the trend: every routine's first run touches its
  // code and the first large answers set the allocator's room. Its change is printed.
  bool flat = true;
  double worst = 0;
  for (size_t i = figures.size() > 1 ? 1 : 0; i < figures.size(); ++i) {
    const double change = figures[i].rss_end - figures[i].rss_start;
    worst = std::max(worst, std::abs(change));
    flat = flat && std::abs(change) <= kDayLimitMB;
  }
  const double first_day =
      figures.empty() ? 0.0 : figures.front().rss_end - figures.front().rss_start;
  std::vector<double> ends;
  std::vector<double> heap_ends;
  std::vector<double> heap_floors;
  for (size_t i = 1; i < figures.size(); ++i) {
    ends.push_back(figures[i].rss_end);
    heap_ends.push_back(figures[i].heap_end);
    heap_floors.push_back(figures[i].heap_floor);
  }
  const double slope = Slope(ends);
  std::printf("goals:\n");
  std::printf(
      "  %-6s every pass ends (%ld passes over %zu days; a pass past %lld h would "
      "have stopped the run)\n",
      Verdict(all_days), total_passes, figures.size(),
      static_cast<long long>(kStuckPassMs / kHourMs));
  if (mode_ == Mode::kNeutral) {
    PrintNeutralGoals(routines_, longest, battle_speed_);
  } else if (mode_ == Mode::kSilent) {
    PrintSilentGoals(routines_, longest, total_repeats);
  } else {
    PrintRandomGoals(routines_, longest, total_repeats, total_passes, passes_over_,
                     first_pass_over_, busiest_, errors_);
  }
  std::printf(
      "  %-6s memory: largest change within a day from day 2 %.2f MB (limit %.1f; day 1, the "
      "warm-up, %+.2f MB), trend of the days' ends from day 2 %+.3f MB/day (limit %.1f); of the "
      "heap in use %+.3f MB/day, of its daily floor %+.3f MB/day\n",
      Verdict(flat && slope < kTrendLimitMBPerDay), worst, kDayLimitMB, first_day, slope,
      kTrendLimitMBPerDay, Slope(heap_ends), Slope(heap_floors));
  std::printf("  %-6s CPU per simulated day: %.2f s (reported; no limit)\n", "info",
              figures.empty() ? 0.0 : total_cpu / static_cast<double>(figures.size()));
}

}  // namespace
}  // namespace soak

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int days = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::string only = argc > 2 ? argv[2] : "";
  bool ok = true;
  if (only.empty() || only == "neutral") ok = soak::Soak(soak::Mode::kNeutral, days).Run() && ok;
  if (only.empty() || only == "silent") ok = soak::Soak(soak::Mode::kSilent, days).Run() && ok;
  if (only == "random") {
    std::vector<uint64_t> seeds;
    for (int i = 3; i < argc; ++i) seeds.push_back(std::strtoull(argv[i], nullptr, 10));
    if (seeds.empty()) seeds = {1, 2, 3, 4, 5};
    for (uint64_t seed : seeds) ok = soak::Soak(soak::Mode::kRandom, days, seed).Run() && ok;
  }
  return ok ? 0 : 1;
}
