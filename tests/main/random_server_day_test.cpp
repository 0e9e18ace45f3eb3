// One simulated day of the whole auto-play loop, every routine on, against the fake game
// server's random mode: answers of every kind with edge values, some never sent, some late,
// notifications between them, and the game link dropped once with its relogin. Each seed
// is a separate test; under the sanitizers a signed overflow or a read past an array in any
// routine fails it.
#include <gtest/gtest.h>

#include <QAction>
#include <algorithm>
#include <cstdint>
#include <string>

#include "app/program_context.h"
#include "autoplay/auto_play_loop.h"
#include "main/program_start.h"
#include "platform/event_pump.h"
#include "platform/ini_file.h"
#include "road/road_fixture.h"
#include "soak_world.h"
#include "ui/main_window.h"
#include "ui/road_controls.h"
#include "ui/window_hooks.h"

namespace {

constexpr int64_t kHourMs = 3600 * 1000;
constexpr int64_t kDayMs = 24 * kHourMs;
// 2023-11-15 12:00 game time, as the soak starts.
constexpr int64_t kStartUnixMs = 1'700'020'800'000;
// A sweep countdown the server names holds a pass until a timed event is due: at most the
// night from the day's last window that counts as due to the next day's first (fourteen
// hours seen in this world).
constexpr int64_t kStuckPassMs = 20 * kHourMs;
// "停止挂机" does not break off a routine under way: a timed event's loop may go on to its
// window's end (55 minutes).
constexpr int64_t kStopWithinMs = kHourMs;

class RandomServerDay : public testing::TestWithParam<uint64_t> {
 protected:
  void OnSleep() {
    if (drop_at_ >= 0 && f_.Now() >= drop_at_) {
      drop_at_ = -1;
      f_.game.CloseClients();
    }
    // A pass still under way when the day is over is stopped as the user would stop it.
    if (pass_began_ >= 0 && day_end_ >= 0 && f_.Now() >= day_end_ && stopped_at_ < 0 && start_) {
      stopped_at_ = f_.Now();
      state_at_stop_ = f_.Session().state;
      f_.t.ui.start_stop_caption = "开始挂机";
      start_->trigger();
    }
    if (stopped_at_ >= 0 && pass_began_ >= 0 && f_.Now() - stopped_at_ > kStopWithinMs && !stuck_) {
      stuck_ = true;
      ADD_FAILURE() << "the pass went on " << (f_.Now() - stopped_at_) / 1000
                    << " s after 停止挂机";
      f_.game.SetSilent(true);
      f_.game.CloseClients();
    }
    if (pass_began_ >= 0 && f_.Now() - pass_began_ > kStuckPassMs && !stuck_) {
      stuck_ = true;
      ADD_FAILURE() << "a pass has run " << (f_.Now() - pass_began_) / 1000
                    << " s of virtual time; the server now closes the link for it to end";
      f_.game.SetSilent(true);
      f_.game.CloseClients();
    }
  }

  void OnPassTimer(ui::MainWindow& window) {
    const auto s = app::Program().session;
    const bool due = s && s->state == 3 && s->timers.pass_countdown == 0 &&
                     s->run_state.pass_busy == 0 && s->run_state.sword_draw_busy == 0;
    if (due) pass_began_ = f_.Now();
    autoplay::OnAutoPlayTimer(window.AutoPlayTimer());
    if (!due) return;
    ++passes_;
    longest_ms_ = std::max(longest_ms_, f_.Now() - pass_began_);
    pass_began_ = -1;
  }

  session::RoadFixture f_;
  QAction* start_ = nullptr;  // 开始挂机 / 停止挂机
  int64_t day_end_ = -1;
  int64_t stopped_at_ = -1;
  int state_at_stop_ = 0;
  int64_t drop_at_ = -1;
  int64_t pass_began_ = -1;
  bool stuck_ = false;
  long passes_ = 0;
  int64_t longest_ms_ = 0;
};

TEST_P(RandomServerDay, EveryPassEnds) {
  session::RoadFixture& f = f_;
  ASSERT_TRUE(f.loaded);
  testing_support::PacedClock clock(
      f.t.clock, [this](int) { OnSleep(); }, soak::NotPlaying);
  platform::ScopedServices services({&clock, &f.t.ui});
  f.t.clock.SetUnixMilliseconds(kStartUnixMs);
  soak::LoadSoakTables(f.t.context().data_tables.tables);
  session::PlayCharacter(f.game, soak::World::Character());
  soak::World world(f.game);
  f.game.AnswerUnscriptedRandomly(GetParam());
  const auto settings = f.t.RunDir() / "Setting" / "JB_S12_10086.ini";
  platform::IniWrite(settings, "基本设置", "自动重连", "真");
  soak::TurnOnEveryRoutine(settings);
  ASSERT_TRUE(session::EnterWithStoredLogin(f));

  ui::MainWindow window;
  InstallLoopHooks(window);
  ui::Hooks().auto_play_timer = [&] { OnPassTimer(window); };
  window.FiveMinuteTimer().Start(300000);
  QAction* start = ui::TopToolbarItem(window, ui::kStartStopItem);
  ASSERT_NE(start, nullptr);
  f.t.ui.start_stop_caption = "停止挂机";
  start->trigger();

  start_ = start;
  const int64_t day_end = f.Now() + kDayMs;
  day_end_ = day_end;
  drop_at_ = f.Now() + 6 * kHourMs;
  int64_t next_forget = f.Now() + kHourMs;
  while (f.Now() < day_end) {
    platform::PumpEventsOnce();
    f.t.clock.Advance(1000);
    if (f.Now() >= next_forget) {  // a day's records would only cost the test memory
      f.game.ForgetRecords();
      std::vector<testing_support::RecordingUiServices::Run>().swap(f.t.ui.runs);
      next_forget += kHourMs;
    }
  }
  const int state = stopped_at_ < 0 ? f.Session().state : state_at_stop_;
  if (stopped_at_ < 0) {
    f.t.ui.start_stop_caption = "开始挂机";
    start->trigger();  // "停止挂机"
  }
  RemoveLoopHooks();

  EXPECT_FALSE(stuck_);
  // Passes come every two minutes while the loop is idle; a night's sweep wait may hold one
  // for fourteen hours, leaving a few dozen.
  EXPECT_GE(passes_, 5);
  EXPECT_LT(longest_ms_, kStuckPassMs);
  // The lost link came back, and the loop with it.
  EXPECT_EQ(state, 3);
  RecordProperty("passes", static_cast<int>(passes_));
  RecordProperty("longest_pass_s", static_cast<int>(longest_ms_ / 1000));
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomServerDay, testing::Values(1u, 2u, 3u));

}  // namespace
