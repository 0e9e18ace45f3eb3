#include "road/relogin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "link/send_and_wait.h"
#include "platform/event_pump.h"
#include "platform/ini_file.h"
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

// An entry whose link went before the load read the account's file: until the load the
// settings are the table's defaults, and the relogin that brings the account in reads the
// file, never the record's zeros.
TEST(Relogin, AnEntryLostBeforeTheLoadIsReloggedWithTheAccountsSettings) {
  RoadFixture f;
  Character character;
  character.answer_login = false;
  PlayCharacter(f.game, character);
  // The entry's login loses the link; the relogin's is accepted.
  int logins = 0;
  f.game.On("Player.Login", [&logins](FakeGameServer& server, const ReceivedRequest& r) {
    if (++logins == 1) {
      server.CloseClients();
      return;
    }
    server.SendToClient(r.client, server.Frame("Player.Login", "{'status':1,'player_id':8}"));
  });
  const std::filesystem::path file = f.t.RunDir() / "Setting" / "JB_S12_10086.ini";
  platform::IniWrite(file, "基本设置", "自动魔画挑战", "假");
  platform::IniWrite(file, "基本设置", "战斗速度", "3");
  platform::IniWrite(file, "基本设置", "自动重连", "真");

  EXPECT_FALSE(EnterWithStoredLogin(f));
  std::shared_ptr<GameSession> s = f.Current();
  ASSERT_EQ(s->state, 4);
  EXPECT_TRUE(HasLine(f.t.ui, "[系统]登陆游戏失败"));
  // Not loaded yet: the defaults (the file's 自动重连 is not known, so no relogin began).
  EXPECT_TRUE(SettingBool(s->settings, "自动魔画挑战"));
  EXPECT_TRUE(SettingBool(s->settings, "自动开元通宝"));
  EXPECT_EQ(SettingInt(s->settings, "战斗速度"), 2);
  EXPECT_FALSE(SettingBool(s->settings, "自动重连"));
  EXPECT_EQ(logins, 1);

  OnReloginCommand();

  ASSERT_EQ(s->state, 2);
  EXPECT_TRUE(HasLine(f.t.ui, "[系统]重新登录完成"));
  EXPECT_FALSE(SettingBool(s->settings, "自动魔画挑战"));
  EXPECT_EQ(SettingInt(s->settings, "战斗速度"), 3);
  EXPECT_TRUE(SettingBool(s->settings, "自动重连"));
  EXPECT_TRUE(SettingBool(s->settings, "自动开元通宝")) << "a key the file lacks: its default";
  EXPECT_EQ(s->settings.settings_path, file.string());
}

// A relogin of an account that was loaded keeps the record as it is, the file's later
// changes and the user's unsaved ones alike.
TEST(Relogin, ALoadedAccountsReloginKeepsItsRecord) {
  RoadFixture f;
  PlayCharacter(f.game, Character{});
  const std::filesystem::path file = f.t.RunDir() / "Setting" / "JB_S12_10086.ini";
  platform::IniWrite(file, "基本设置", "战斗速度", "3");
  ASSERT_TRUE(EnterWithStoredLogin(f));
  std::shared_ptr<GameSession> s = f.Current();
  ASSERT_EQ(SettingInt(s->settings, "战斗速度"), 3);
  SetSettingInt(s->settings, "战斗速度", 1);
  platform::IniWrite(file, "基本设置", "战斗速度", "4");

  DropGameLink(f);
  OnReloginCommand();

  ASSERT_EQ(s->state, 2);
  EXPECT_EQ(SettingInt(s->settings, "战斗速度"), 1);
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

TEST(Relogin, ServerAskingToCloseIsClosedHereWithoutARelogin) {
  RoadFixture f;
  PlayCharacter(f.game, Character{});
  ASSERT_TRUE(EnterWithStoredLogin(f));
  std::shared_ptr<GameSession> s = f.Current();
  SetReconnect(*s, true, 0);
  f.t.ui.runs.clear();
  f.t.ui.relogin_enabled.clear();
  // The answer to a request is the server's "close the connection".
  f.game.On("Player.Check", [](FakeGameServer& server, const ReceivedRequest& r) {
    server.SendToClient(r.client, server.Frame("Player.Close", "{'reason':0}"));
  });
  const int64_t before = f.Now();
  protocol::SendRequestAndWait(*s, "Player", "Check", "{}", protocol::WaitOptions().Timeout(120));
  // The wait ended with the link, not with its 120 s.
  EXPECT_LT(f.Now() - before, 10000);
  EXPECT_EQ(s->state, 4);
  platform::WaitPumpingUntil(f.clock, 2000, [&] { return f.game.clients() == 0; });
  EXPECT_EQ(f.game.clients(), 0);

  // Long after: no relogin, no armed timer, no loss lines; the button works by hand.
  f.t.clock.Advance(600000);
  platform::WaitPumpingEvents(f.clock, 100);
  EXPECT_EQ(PageFetches(f), 1u);
  EXPECT_EQ(s->state, 4);
  EXPECT_EQ(TimerPeriod(f), 0);
  EXPECT_EQ(LogLines(f.t.ui), std::vector<std::string>{"[错误]速度太快了，请重新登录"});
  EXPECT_EQ(f.t.ui.relogin_enabled, std::vector<bool>{true});
  OnReloginCommand();
  EXPECT_EQ(s->state, 2);
  EXPECT_EQ(PageFetches(f), 2u);
}

TEST(Relogin, LinkLostDuringAReloginLoadIsRetriedAsAFreshLoss) {
  struct Case {
    const char* name;
    int interval;
    int64_t min_gap_ms;  // from the close inside the load to the next page fetch
    int64_t max_gap_ms;
  };
  const Case cases[] = {
      {"interval 0: 3 s after the relogin ends", 0, 3000, 30000},
      {"interval 5: the configured interval", 5, 300000, 301000},
  };
  for (const Case& c : cases) {
    RoadFixture f;
    PlayCharacter(f.game, Character{});
    ASSERT_TRUE(EnterWithStoredLogin(f)) << c.name;
    std::shared_ptr<GameSession> s = f.Current();
    SetReconnect(*s, true, c.interval);
    // The first relogin's load loses its link in the middle (logins counted from here).
    int logins = 0;
    int64_t closed_at = -1;
    f.game.On("Player.Login", [&logins](FakeGameServer&, const ReceivedRequest&) { ++logins; });
    f.game.On("Skill.Get_all_skills_info", [&](FakeGameServer& server, const ReceivedRequest& r) {
      if (logins != 1) return;
      closed_at = f.Now();
      server.CloseClient(r.client);
    });
    std::vector<int64_t> fetched_at;
    const std::string page = f.Page();
    f.web.On("/game.php", [&](const WebRequestRecord&) {
      fetched_at.push_back(f.Now());
      return WebAnswer{200, {}, page};
    });

    DropGameLink(f);
    // Virtual time in steps of a second: the reconnect timer fires on the way.
    for (int64_t waited = 0; fetched_at.size() < 2 && waited < 700000; waited += 1000) {
      f.t.clock.Advance(1000);
      platform::PumpEventsOnce();
    }
    platform::WaitPumpingUntil(f.clock, 60000, [&] { return s->state == 2; });
    ASSERT_EQ(fetched_at.size(), 2u) << c.name;
    ASSERT_GE(closed_at, fetched_at[0]) << c.name;
    EXPECT_GE(fetched_at[1] - closed_at, c.min_gap_ms) << c.name;
    EXPECT_LT(fetched_at[1] - closed_at, c.max_gap_ms) << c.name;
    EXPECT_EQ(s->state, 2) << c.name;
    EXPECT_EQ(logins, 2) << c.name;
    EXPECT_EQ(TimerPeriod(f), 0) << c.name;
  }
}

TEST(Relogin, ReconnectPeriodHoldsEveryInterval) {
  const struct {
    int minutes;
    int period_ms;
  } cases[] = {
      {std::numeric_limits<int>::min(), 120000},
      {-5, 120000},
      {0, 120000},
      {1, 60000},
      {35791, 2147460000},
      // 35,792 minutes no longer fit in an int of milliseconds.
      {35792, std::numeric_limits<int>::max()},
      {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
  };
  for (const auto& c : cases) EXPECT_EQ(ReconnectPeriodMs(c.minutes), c.period_ms) << c.minutes;

  // A lost link with such an interval leaves the timer armed, not switched off.
  RoadFixture f;
  PlayCharacter(f.game, Character{});
  ASSERT_TRUE(EnterWithStoredLogin(f));
  SetReconnect(*f.Current(), true, 40000);
  DropGameLink(f);
  EXPECT_EQ(TimerPeriod(f), std::numeric_limits<int>::max());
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
