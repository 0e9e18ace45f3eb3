/*
 * Checks the road from the login page into a playing session. QuickLogin fetches game.php from the
 * fixture's web server, reads the ticket, connects, logs in and makes a new session current. The
 * tests cover how BuildAuthCookie is made, failures at each step, settings files for names that
 * cannot be file names, the user ini on an expired login, and how a second entry cuts off the
 * first session.
 */
#include "road/enter_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/event_pump.h"
#include "platform/ini_file.h"
#include "road/account_settings.h"
#include "road/road_fixture.h"
#include "session/settings_access.h"

namespace session {
namespace {

// Stored cookies are returned as they are. Otherwise user, time and code must all be present. The
// result, even an empty one, is also written back to account.Cookies.
TEST(EnterGame, AuthCookieIsMadeOnlyFromACompleteStoredTicket) {
  struct Case {
    const char* name;
    std::string cookies;
    std::string user, time, code;
    std::string expected;
  };
  const Case cases[] = {
      {"stored cookies win", "a=1", "10086", "1700000000", "c0de", "a=1"},
      {"made from the ticket", "", "10086", "1700000000", "c0de",
       "_viz_auth_keep_=1; _viz_auth_user_=10086; _viz_auth_time_=1700000000; "
       "_viz_auth_fcm_=0; _viz_auth_code_=c0de;"},
      {"no code", "", "10086", "1700000000", "", ""},
      {"no time", "", "10086", "", "c0de", ""},
      {"no user", "", "", "1700000000", "c0de", ""},
  };
  for (const Case& c : cases) {
    GameSession record;
    record.account.Cookies = c.cookies;
    record.account.UserID = c.user;
    record.account.Time = c.time;
    record.account.Code = c.code;
    EXPECT_EQ(BuildAuthCookie(record), c.expected) << c.name;
    EXPECT_EQ(record.account.Cookies, c.expected) << c.name;
  }
}

// A page without a ticket counts as a failed login, not an expired one. Time is kept, and the
// current session is not replaced.
TEST(EnterGame, PageWithoutTicketIsAFailedLogin) {
  RoadFixture f;
  f.web.Serve("/game.php", "<html>maintenance</html>");
  GameSession record = f.LoginRecord();
  const std::shared_ptr<GameSession> before = f.Current();
  bool expired = false;
  QuickLogin(record, expired);
  EXPECT_FALSE(expired);
  EXPECT_EQ(LogLines(f.t.ui), std::vector<std::string>{"[错误]登录失败"});
  EXPECT_EQ(record.account.Cookies, "");
  EXPECT_EQ(record.account.Time, "1700000000");
  EXPECT_EQ(f.Current(), before);
}

// Even when connecting or logging in fails, the new session becomes current but stays in state 0.
TEST(EnterGame, FailedConnectOrLoginLeavesTheNewSessionOut) {
  struct Case {
    const char* name;
    bool game_port_open;
    std::string last_line;
  };
  const Case cases[] = {
      {"game port closed", false, "[系统]连接游戏服务器失败"},
      {"login refused", true, "[系统]登陆游戏失败"},
  };
  for (const Case& c : cases) {
    RoadFixture f;
    ASSERT_TRUE(f.loaded);
    // Status 2 is what refuses the login in the second case. In the first case it is never
    // reached.
    f.game.Reply("Player.Login", "Player.Login", "{'status':2}");
    GameSession record = f.LoginRecord();
    f.ServePage();
    bool expired = false;
    if (!c.game_port_open) {
      // The page names a port nothing listens on.
      f.web.Serve("/game.php", GamePage(1, "127.0.0.1:1/x"));
    }
    const std::shared_ptr<GameSession> before = f.Current();
    QuickLogin(record, expired);
    std::shared_ptr<GameSession> s = f.Current();
    EXPECT_NE(s, before) << c.name;
    EXPECT_EQ(s->state, 0) << c.name;
    ASSERT_FALSE(LogLines(f.t.ui).empty()) << c.name;
    EXPECT_EQ(LogLines(f.t.ui).back(), c.last_line) << c.name;
    // The game-login window stays hidden for the next try.
    EXPECT_EQ(f.t.ui.login_window_calls, std::vector<std::string>{"hide"}) << c.name;
  }
}

TEST(EnterGame, NamesThatCannotNameFilesStillEnterTheGame) {
  RoadFixture f;
  PlayCharacter(f.game, Character{});
  // A server name and a UserID that are no file names, but fine everywhere else.
  std::string page = f.Page();
  const std::string sign = "platform_sign=pps";
  page.replace(page.find(sign), sign.size(), "platform_sign=中/..");
  f.web.Serve("/game.php", page);
  GameSession record = f.LoginRecord();
  record.account.UserID = "张三/..";
  bool expired = false;
  QuickLogin(record, expired);

  std::shared_ptr<GameSession> s = f.Current();
  EXPECT_EQ(s->state, 2);
  EXPECT_EQ(s->account.server_name, "中/.._S12");
  EXPECT_EQ(s->connection.server_name, "中/.._S12");
  // Only the file named after the UserID gives way: the nickname's file is used instead.
  const std::filesystem::path folder = f.t.RunDir() / "Setting";
  // The nickname "英雄" comes from the default Character served by the fixture.
  EXPECT_EQ(s->settings.settings_path, (folder / "JB_S12_英雄.ini").string());
  EXPECT_TRUE(HasLine(f.t.ui, "[错误]用户编号不能用于文件名，设置文件按昵称命名"));
  // The login record is kept under the UserID.
  const std::string loginlist = f.t.context().globals.loginlist_path;
  EXPECT_EQ(platform::IniRead(loginlist, "_S12.张三/..", "UserID"), "张三/..");
  EXPECT_EQ(platform::IniRead(loginlist, "_S12.张三/..", "Nick"), "英雄");
  // Log lines never show the UserID or the server name.
  for (const std::string& line : LogLines(f.t.ui)) {
    EXPECT_EQ(line.find("张三"), std::string::npos) << line;
    EXPECT_EQ(line.find("中/.."), std::string::npos) << line;
  }
}

// A UserID with Chinese characters is still a valid file name: it is read and saved under its own
// name, with no error lines.
TEST(EnterGame, PlayerWithAChineseNameReadsAndSavesTheFileOfThatName) {
  RoadFixture f;
  Character character;
  character.nickname = "云中鹤";
  PlayCharacter(f.game, character);
  f.ServePage();
  const std::filesystem::path folder = f.t.RunDir() / "Setting";
  const std::filesystem::path own = folder / "JB_S12_玩家10001.ini";
  platform::IniWrite(own, "基本设置", "自动重连", "真");
  GameSession record = f.LoginRecord();
  record.account.UserID = "玩家10001";
  bool expired = false;
  QuickLogin(record, expired);

  std::shared_ptr<GameSession> s = f.Current();
  EXPECT_EQ(s->state, 2);
  EXPECT_EQ(s->settings.settings_path, own.string());
  EXPECT_TRUE(SettingBool(s->settings, "自动重连"));
  for (const std::string& line : LogLines(f.t.ui)) {
    EXPECT_FALSE(line.starts_with("[错误]")) << line;
  }
  // Saving writes the same file back; nothing else lands in the folder.
  ASSERT_TRUE(SaveAccountSettings(*s));
  EXPECT_EQ(platform::IniRead(own, "基本设置", "自动重连"), "真");
  // Any other file starting with "JB_" would mean a second settings file was written.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(!name.starts_with("JB_") || name == "JB_S12_玩家10001.ini") << name;
  }
}

// The record's Time is cleared in memory. Because the account name holds "=", no section is
// written, so the existing "_3.a" section and its Time stay as they were.
TEST(EnterGame, ExpiredLoginOfAnAccountThatCannotNameASectionLeavesUserIniAlone) {
  RoadFixture f;
  f.web.Serve("/game.php", "<p>您的登录信息无效或者已过期</p>");
  const std::string user_ini = f.t.context().globals.user_ini_path;
  platform::IniWrite(user_ini, "_3.a", "Time", "1700000000");
  GameSession record = f.LoginRecord();
  // A section name with "=" in it is never written.
  record.account.web_account = "a=b";
  bool expired = false;
  QuickLogin(record, expired);
  EXPECT_TRUE(expired);
  EXPECT_EQ(record.account.Time, "");
  EXPECT_EQ(platform::IniDocument::Load(user_ini).SectionNames(), std::vector<std::string>{"_3.a"});
  EXPECT_EQ(platform::IniRead(user_ini, "_3.a", "Time"), "1700000000");
  EXPECT_EQ(LogLines(f.t.ui),
            (std::vector<std::string>{"[错误]登录信息无效或者已过期",
                                      "[错误]账号名不能用于记录名，登录时间未清除"}));
}

TEST(EnterGame, EnteringAgainCutsTheOldSessionOff) {
  RoadFixture f;
  PlayCharacter(f.game, Character{});
  ASSERT_TRUE(EnterWithStoredLogin(f));
  const std::shared_ptr<GameSession> first = f.Current();
  ASSERT_TRUE(EnterWithStoredLogin(f));
  const std::shared_ptr<GameSession> second = f.Current();
  ASSERT_NE(first, second);
  // The old session is unconnected and lost for whoever still holds it.
  EXPECT_EQ(first->state, 4);
  EXPECT_TRUE(first->connection.game_link == nullptr);
  EXPECT_TRUE(first->connection.waits.empty());

  // Both connections close: only the current session hears of it.
  f.t.ui.runs.clear();
  // Closes the old and the new connection together. The first wait is for the new session to
  // notice, the second leaves time for any stray notice from the old one.
  f.game.CloseClients();
  platform::WaitPumpingUntil(f.clock, 2000, [&] { return second->state == 4; });
  platform::WaitPumpingEvents(f.clock, 500);
  int losses = 0;
  for (const std::string& line : LogLines(f.t.ui))
    losses += line.starts_with("[错误]掉线了") ? 1 : 0;
  EXPECT_EQ(losses, 1);
  EXPECT_EQ(second->state, 4);
}

}  // namespace
}  // namespace session
