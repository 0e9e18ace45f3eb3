#include <gtest/gtest.h>

#include <QAction>
#include <filesystem>
#include <string>
#include <vector>

#include "autoplay/pass_routines.h"
#include "link/send_and_wait.h"
#include "main/program_start.h"
#include "platform/event_pump.h"
#include "platform/ini_file.h"
#include "road/road_fixture.h"
#include "ui/main_window.h"
#include "ui/road_controls.h"

namespace {

// What a stand-in activity saw of the current session when the pass called it.
struct Visit {
  std::string routine;
  int state;
  int pass;
};

TEST(AutoPlayRoad, LoginStartPassLostLinkReloginNextPassOnTheNewLink) {
  session::RoadFixture f;
  ASSERT_TRUE(f.loaded);
  session::PlayCharacter(f.game, session::Character{});
  const auto settings = f.t.RunDir() / "Setting" / "JB_S12_10086.ini";
  platform::IniWrite(settings, "基本设置", "自动重连", "真");
  // The daily chores that are on by default stay out of the passes watched here.
  for (const char* chore :
       {"自动每日签到", "自动帮派上香", "自动武学升级", "自动斩妖", "自动试炼", "自动影界"}) {
    platform::IniWrite(settings, "基本设置", chore, "假");
  }
  ASSERT_TRUE(session::EnterWithStoredLogin(f));
  const int login_frames = f.game.frames_received();

  ui::MainWindow window;
  InstallLoopHooks(window);
  // The activities are not built: stand-ins in two places of the pass, one that asks
  // the server something and one late in the pass.
  int pass = 0;
  std::vector<Visit> visits;
  autoplay::ScopedPassRoutine arena("RunArena", [&](std::shared_ptr<session::GameSession>& s) {
    visits.push_back({"RunArena", s->state, pass});
    if (s->state == 3) protocol::SendRequestAndWait(*s, "Player", "Check", "{}");
  });
  autoplay::ScopedPassRoutine panning("RunPanning", [&](std::shared_ptr<session::GameSession>& s) {
    visits.push_back({"RunPanning", s->state, pass});
  });
  // Built routines that would ask the server on this account's first passes rest here.
  autoplay::ScopedPassRoutine kendo("RunKendo", [](std::shared_ptr<session::GameSession>&) {});
  // The first pass's request loses the link.
  bool dropped = false;
  f.game.On("Player.Check",
            [&](testing_support::FakeGameServer& server, const testing_support::ReceivedRequest&) {
              if (!dropped) server.CloseClients();
              dropped = true;
            });

  QAction* start = ui::TopToolbarItem(window, ui::kStartStopItem);
  ASSERT_EQ(start->text(), QStringLiteral("开始挂机"));
  f.t.ui.start_stop_caption = "停止挂机";  // what the window reports once clicked
  // Past the load's own keep-alive, so that the pass sends one.
  platform::WaitPumpingEvents(f.clock, 10000);
  pass = 1;
  start->trigger();  // the first pass runs inside the click

  EXPECT_EQ(start->text(), QStringLiteral("停止挂机"));
  ASSERT_GE(visits.size(), 2u);
  EXPECT_EQ(visits[0].routine, "RunArena");
  EXPECT_EQ(visits[0].state, 3);
  // The link was lost and logged in again inside the pass, which went on to its end.
  EXPECT_TRUE(session::HasLine(f.t.ui, "[系统]重新登录完成"));
  EXPECT_EQ(visits[1].routine, "RunPanning");
  EXPECT_EQ(f.Session().state, 3);
  EXPECT_EQ(f.Session().run_state.pass_busy, 0);
  EXPECT_EQ(f.Session().timers.pass_countdown, 120);
  EXPECT_TRUE(window.AutoPlayTimer().IsActive());
  EXPECT_EQ(window.AutoPlayTimer().Period(), 3000);
  const std::vector<testing_support::ReceivedRequest> first(f.game.requests().begin(),
                                                            f.game.requests().end());
  std::vector<std::string> first_pass;
  for (const auto& r : first) {
    if (r.frame > login_frames - 1 && r.client == 0) first_pass.push_back(r.Key());
  }
  // The painting ladder is asked for once: no mission opens, so the day's challenges end.
  EXPECT_EQ(first_pass, (std::vector<std::string>{"Player.", "Paint.Info", "Player.Check"}));

  // The window's timer brings the next pass once the countdown has run out.
  pass = 2;
  const size_t before = f.game.requests().size();
  const int64_t started = f.Now();
  platform::WaitPumpingUntil(f.clock, 130000, [&] { return visits.size() >= 4; });
  ASSERT_EQ(visits.size(), 4u);
  EXPECT_GE(f.Now() - started, 118000);
  EXPECT_EQ(visits[2].pass, 2);
  EXPECT_EQ(visits[2].state, 3);
  std::vector<std::string> second_pass;
  size_t second_client = 0;
  for (size_t i = before; i < f.game.requests().size(); ++i) {
    second_pass.push_back(f.game.requests()[i].Key());
    second_client = f.game.requests()[i].client;
  }
  EXPECT_EQ(second_pass, (std::vector<std::string>{"Player.", "Player.Check"}));
  EXPECT_GT(second_client, 0u);  // the link of the relogin

  // "停止挂机" lets the loop rest: no pass comes any more.
  start->trigger();
  EXPECT_EQ(f.Session().state, 2);
  platform::WaitPumpingEvents(f.clock, 130000);
  EXPECT_EQ(visits.size(), 4u);
  RemoveLoopHooks();
}

}  // namespace
