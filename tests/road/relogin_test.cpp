#include "road/relogin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/event_pump.h"
#include "road/cross_link.h"
#include "road/road_fixture.h"
#include "session/settings_access.h"

namespace session {
namespace {

using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;
using testing_support::WebAnswer;
using testing_support::WebRequestRecord;

void SetReconnect(GameSession& s, bool on, int interval_minutes) {
  SetSettingBool(s.settings, "自动重连", on);
  SetSettingInt(s.settings, "重连间隔", interval_minutes);
}

// Drops the game link and waits until the session took note.
void DropGameLink(RoadFixture& f) {
  f.game.CloseClients();
  platform::WaitPumpingUntil(f.clock, 2000, [&] { return f.Current()->state == 4; });
}

// The period of 重连时钟, 0 while it is off.
int TimerPeriod(RoadFixture& f) {
  platform::ProgramTimer& timer = f.handling.reconnect_timer();
  return timer.IsActive() ? timer.Period() : 0;
}

size_t PageFetches(const RoadFixture& f) { return f.web.RequestsTo("/game.php").size(); }

TEST(Relogin, LostGameLinkIsLoggedAndReconnectFollowsTheSettings) {
  struct Case {
    const char* name;
    bool auto_reconnect;
    int interval;
    int64_t wait_ms;      // after the loss
    size_t page_fetches;  // the entry's one included
    int state;            // afterwards
    int timer_period;     // of 重连时钟 afterwards
  };
  const Case cases[] = {
      {"reconnect off: only logged", false, 0, 600000, 1, 4, 0},
      {"interval 0: once after 3 s", true, 0, 10000, 2, 2, 0},
      {"interval 5: nothing before the timer", true, 5, 299000, 1, 4, 300000},
      {"interval 5: the timer's first try", true, 5, 330000, 2, 2, 0},
  };
  for (const Case& c : cases) {
    RoadFixture f;
    PlayCharacter(f.game, Character{});
    ASSERT_TRUE(EnterWithStoredLogin(f)) << c.name;
    std::shared_ptr<GameSession> s = f.Current();
    SetReconnect(*s, c.auto_reconnect, c.interval);
    f.t.ui.runs.clear();
    f.t.ui.relogin_enabled.clear();

    DropGameLink(f);
    // Long stretches of nothing: timers fire on the way without a pump per step.
    f.t.clock.Advance(c.wait_ms);
    platform::WaitPumpingEvents(f.clock, 100);

    EXPECT_EQ(PageFetches(f), c.page_fetches) << c.name;
    EXPECT_EQ(s->state, c.state) << c.name;
    EXPECT_EQ(TimerPeriod(f), c.timer_period) << c.name;
    const std::vector<std::string> lines = LogLines(f.t.ui);
    ASSERT_GE(lines.size(), 2u) << c.name;
    EXPECT_EQ(lines[0], "[错误]掉线了,假") << c.name;
    // The last request the load sent.
    EXPECT_EQ(lines[1], "[调试]Role<->Get_module_fighter_num:{\"fighter_type\":0}") << c.name;
    ASSERT_FALSE(f.t.ui.relogin_enabled.empty()) << c.name;
    EXPECT_TRUE(f.t.ui.relogin_enabled.front()) << c.name;
    EXPECT_EQ(HasLine(f.t.ui, "[系统]重新登录完成"), c.state == 2) << c.name;
  }
}

TEST(Relogin, LossLineTellsWhetherThePlayerWasInATown) {
  for (const int in_town : {0, 1}) {
    RoadFixture f;
    PlayCharacter(f.game, Character{});
    ASSERT_TRUE(EnterWithStoredLogin(f));
    f.Current()->run_state.in_town = in_town;
    f.t.ui.runs.clear();
    DropGameLink(f);
    EXPECT_TRUE(HasLine(f.t.ui, in_town ? "[错误]掉线了,真" : "[错误]掉线了,假")) << in_town;
    // The button works by hand.
    OnReloginCommand();
    EXPECT_EQ(f.Current()->state, 2) << in_town;
  }
}

TEST(Relogin, FailedTriesStayLostAndTheTimerGoesOnUntilBackInGame) {
  struct Case {
    const char* name;
    bool expired_page;    // the first relogin's page says the login expired
    bool refuse_login;    // the first relogin's game login is refused
    std::string failure;  // its log line
  };
  const Case cases[] = {
      {"page expired", true, false, "[错误]登录信息无效或者已过期"},
      {"game login refused", false, true, "[错误]重新登录失败,未成功游戏"},
  };
  for (const Case& c : cases) {
    RoadFixture f;
    Character character;
    character.answer_login = false;
    PlayCharacter(f.game, character);
    // Logins: the entry's is accepted, the first relogin's refused when asked, the rest accepted.
    int logins = 0;
    const bool refuse = c.refuse_login;
    f.game.On("Player.Login", [&logins, refuse](FakeGameServer& server, const ReceivedRequest& r) {
      ++logins;
      const bool ok = !(refuse && logins == 2);
      server.SendToClient(r.client, server.Frame("Player.Login", ok ? "{'status':1,'player_id':8}"
                                                                    : "{'status':0}"));
    });
    ASSERT_TRUE(EnterWithStoredLogin(f)) << c.name;
    int fetches = 0;
    const std::string good = f.Page();
    const bool expire = c.expired_page;
    f.web.On("/game.php", [&fetches, good, expire](const WebRequestRecord&) {
      ++fetches;
      return WebAnswer{200, {}, (expire && fetches == 1) ? "您的登录信息无效或者已过期" : good};
    });
    std::shared_ptr<GameSession> s = f.Current();
    SetReconnect(*s, true, 0);
    f.t.ui.runs.clear();

    DropGameLink(f);
    platform::WaitPumpingUntil(f.clock, 60000, [&] { return HasLine(f.t.ui, c.failure); });
    EXPECT_TRUE(HasLine(f.t.ui, c.failure)) << c.name;
    // Still lost, so the timer's try is a real one.
    EXPECT_EQ(s->state, 4) << c.name;
    EXPECT_EQ(TimerPeriod(f), 120000) << c.name;
    EXPECT_EQ(fetches, 1) << c.name;

    f.t.clock.Advance(119000);
    EXPECT_EQ(fetches, 1) << c.name;
    platform::WaitPumpingUntil(f.clock, 30000, [&] { return s->state == 2; });
    EXPECT_EQ(s->state, 2) << c.name;
    EXPECT_EQ(fetches, 2) << c.name;
    EXPECT_FALSE(f.handling.reconnect_timer().IsActive()) << c.name;
    EXPECT_TRUE(HasLine(f.t.ui, "[系统]重新登录完成")) << c.name;
  }
}

TEST(Relogin, NoReloginStartsInsideARunningOne) {
  RoadFixture f;
  PlayCharacter(f.game, Character{});
  ASSERT_TRUE(EnterWithStoredLogin(f));
  std::shared_ptr<GameSession> s = f.Current();
  // The page takes 5 s; a click 1 s into the relogin must not start a second one.
  f.web.Serve("/game.php", WebAnswer{200, {}, f.Page(), WebAnswer::Hold::kNone, 5000});
  platform::ProgramTimer click(f.clock, [] { OnReloginCommand(); });
  DropGameLink(f);
  f.t.ui.relogin_enabled.clear();
  click.Start(1000);
  OnReloginCommand();
  click.Stop();

  EXPECT_EQ(s->state, 2);
  EXPECT_EQ(PageFetches(f), 2u);
  // Disabled for the relogin, enabled again after it, and nothing in between.
  EXPECT_EQ(f.t.ui.relogin_enabled, (std::vector<bool>{false, true}));
  // A relogin of a session in game does nothing.
  EXPECT_FALSE(Relogin(s));
  EXPECT_EQ(PageFetches(f), 2u);
}

TEST(Relogin, CrossAndPolicyLinksEndOnlyTheirOwnSession) {
  RoadFixture f;
  PlayCharacter(f.game, Character{});
  ASSERT_TRUE(EnterWithStoredLogin(f));
  std::shared_ptr<GameSession> s = f.Current();
  f.game.Reply("Player.Get_cross_login_info", "Player.Get_cross_login_info",
               "{'info':'t','time':'1','hash':'h'}");
  f.game.Reply("Player.Cross_login", "Player.Cross_login", "{'status':1}");
  s->events.cross_login.sid = 77;
  s->events.cross_login.info = "\"t\"";
  s->events.cross_login.hash = "\"h\"";
  EnsureCrossServerLink(s, 9);
  ASSERT_EQ(s->cross_state, 2);
  protocol::JsonParse(s->events.cross_login.activities, R"([{"sid":77,"index":9}])");
  f.t.ui.runs.clear();

  f.game.CloseClient(f.game.requests().back().client);
  platform::WaitPumpingUntil(f.clock, 2000, [&] { return s->cross_state == 4; });
  EXPECT_EQ(s->cross_state, 4);
  EXPECT_EQ(LogLines(f.t.ui), std::vector<std::string>{"[调试]跨服连接断开"});
  EXPECT_EQ(s->state, 2);
  EXPECT_EQ(s->events.cross_login.sid, 0);
  EXPECT_EQ(s->events.cross_login.info, "");
  EXPECT_EQ(s->events.cross_login.hash, "");
  EXPECT_EQ(protocol::JsonArrayLength(s->events.cross_login.activities), 1);
}

}  // namespace
}  // namespace session
