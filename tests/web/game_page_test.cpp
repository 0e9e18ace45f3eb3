/*
 * Checks how ParseGamePage takes the game server address, the login ticket and the account's
 * server name from a portal page's text, and how ReadAuthCookies takes the ticket's time and code
 * from a cookie string. Each case builds a fresh TestProgram and a fresh GameSession, then reads
 * single fields back. The TestProgram supplies the log, which some tests expect to stay empty. A
 * parameter is found by searching the page text for "name=" and reading up to the next '&', so
 * most pages here are bare query strings rather than HTML.
 */
#include "web/game_page.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "support/test_program.h"

namespace session {
namespace {

using testing_support::TestProgram;

// A portal's game page as the game client's loader gets it: the client's address in
// "var swf", the login ticket in the flash parameters, an older loader linked before it.
constexpr const char* kGamePage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>游戏</title>
<link rel="preload" href="http://cdn.game.test/viz/load/2014010101/Loading.swf">
<script type="text/javascript" src="http://cdn.game.test/js/swfobject.js?v=2"></script>
</head><body><div id="game"></div>
<script type="text/javascript">
var swf = "http://cdn.game.test/viz/load/2015022702/Main.swf";
var flashvars = "?ip=s12.game.test&port=8002&si=12&player_name=%E5%BC%A0%E4%B8%89&hash_code=3f2a9c&time=1424999999&addicted=0&source=portal&platform_regdate=1400000000&client=web&mix_id=777&game_version=68&platform_sign=pps&server_num=12&cdn=http%3A%2F%2Fcdn.game.test%2Fviz%2F&server_uri=s12.game.test/play.php&";
swfobject.embedSWF(swf + flashvars, "game", "1000", "600", "10.0.0");
</script></body></html>)";

// Host, port and ticket come from the flashvars string. ver is taken from the "/viz/load/<ver>/"
// path after "var swf", so 2015022702 is taken over the preloaded 2014010101 earlier in the page,
// and ver2 is game_version's 68.
TEST(ParseGamePage, FillsConnectionTicketAndAccountFromAGamePage) {
  TestProgram t;
  GameSession session;
  ASSERT_TRUE(ParseGamePage(session, kGamePage));

  EXPECT_EQ(session.connection.host, "s12.game.test");
  EXPECT_EQ(session.connection.port, 8002);
  LoginParams expected;
  expected.si = 12;
  expected.player_name = "张三";
  expected.hash_code = "3f2a9c";
  expected.time = 1424999999;
  expected.addicted = "0";
  expected.source = "portal";
  expected.platform_regdate = 1400000000;
  expected.client = "web";
  expected.mix_id = "777";
  expected.platform_sign = "pps";
  expected.server_num = "12";
  expected.ver = "2015022702";
  expected.ver2 = "68";
  expected.cdn = "http://cdn.game.test/viz/";
  EXPECT_EQ(session.login_params, expected);
  EXPECT_EQ(session.account.ServerURL, "s12.game.test/play.php");
  // server_name joins platform_sign, "_S" and server_num: "pps" + "_S" + "12" gives "pps_S12", and
  // the connection gets the same name.
  EXPECT_EQ(session.account.server_name, "pps_S12");
  EXPECT_EQ(session.account.player_name, "张三");
  EXPECT_EQ(session.connection.server_name, "pps_S12");
  // A page with everything it needs writes nothing to the log.
  EXPECT_EQ(t.ui.LogText(), "");
}

// One row of EdgeCases: a page, an accessor that turns the field under test into text, and the
// text it must give.
struct EdgeCase {
  const char* name;
  std::string page;
  std::function<std::string(const GameSession&)> field;
  std::string expected;
};

// Accessors for EdgeCase rows; numeric fields go through std::to_string, so a value that does not
// parse shows as "0".
std::string Host(const GameSession& s) { return s.connection.host; }
std::string Port(const GameSession& s) { return std::to_string(s.connection.port); }
std::string Si(const GameSession& s) { return std::to_string(s.login_params.si); }
std::string Time(const GameSession& s) { return std::to_string(s.login_params.time); }
std::string Name(const GameSession& s) { return s.login_params.player_name; }
std::string Hash(const GameSession& s) { return s.login_params.hash_code; }
std::string Cdn(const GameSession& s) { return s.login_params.cdn; }
std::string Ver(const GameSession& s) { return s.login_params.ver; }

TEST(ParseGamePage, EdgeCases) {
  const EdgeCase cases[] = {
      {"ip= is taken where an earlier name ends in ip",
       "?client_ip=10.1.1.1&ip=s12.game.test&port=8002&", Host, "10.1.1.1"},
      {"keys match without regard to case", "?IP=s12.game.test&PORT=8002&", Host, "s12.game.test"},
      {"port is the leading number", "?ip=h&port=8002abc&", Port, "8002"},
      {"port without a number", "?ip=h&port=&", Port, "0"},
      {"last parameter runs to the next & later in the page",
       "<a href='?ip=h&cdn=c1'>x</a><a href='?q=1&z=2'>", Cdn, "c1'>x</a><a href='?q=1"},
      {"last parameter without a later & is empty", "?ip=h&hash_code=zz", Hash, ""},
      {"si percent-encoded and blank-padded", "?ip=h&si=%2012%20&", Si, "12"},
      {"si from encoded digits", "?ip=h&si=%31%32&", Si, "12"},
      {"si not a number", "?ip=h&si=abc&", Si, "0"},
      {"time beyond the field holds its highest value", "?ip=h&time=99999999999&", Time,
       std::to_string(INT32_MAX)},
      {"player name sent as UTF-8", "?ip=h&player_name=%E5%BC%A0%E4%B8%89&", Name, "张三"},
      {"encoded plus in a player name", "?ip=h&player_name=a%2Bb&", Name, "a+b"},
      {"literal plus stays a plus", "?ip=h&player_name=a+b&", Name, "a+b"},
      {"player name trimmed", "?ip=h&player_name=%20bob%20&", Name, "bob"},
      {"player name key without regard to case", "?ip=h&Player_Name=Bob&", Name, "Bob"},
      {"ver searched from the page start without var swf",
       "<embed src='http://x/viz/load/2015022702/M.swf?ip=h&'>", Ver, "2015022702"},
      {"ver only before var swf is not taken",
       "<a href='/viz/load/2014/a'>a</a><script>var swf = 'http://x/M.swf';</script>", Ver, ""},
      {"ver without a closing slash is empty", "var swf = 'http://x/viz/load/2015022702", Ver, ""},
  };
  // The result is not checked here: several pages have no player name and are refused, yet their
  // fields are still set.
  for (const EdgeCase& c : cases) {
    TestProgram t;
    GameSession session;
    ParseGamePage(session, c.page);
    EXPECT_EQ(c.field(session), c.expected) << c.name;
  }
}

// A page is accepted only with a non-empty host and a player name that is not empty after
// trimming; two encoded blanks trim to nothing and the page is refused.
TEST(ParseGamePage, AcceptsAPageOnlyWithHostAndPlayerName) {
  struct Case {
    const char* name;
    std::string page;
    bool accepted;
  } cases[] = {
      {"both", "?ip=h&port=1&player_name=a&", true},
      {"no host", "?port=1&player_name=a&", false},
      {"no player name", "?ip=h&port=1&", false},
      {"player name only blanks", "?ip=h&port=1&player_name=%20%20&", false},
  };
  for (const Case& c : cases) {
    TestProgram t;
    GameSession session;
    // Seeded with "old" so the checks below can see that a refused page still overwrites these
    // fields.
    session.connection.host = "old";
    session.login_params.player_name = "old";
    EXPECT_EQ(ParseGamePage(session, c.page), c.accepted) << c.name;
    // Every field is written, found or not.
    EXPECT_NE(session.connection.host, "old") << c.name;
    EXPECT_NE(session.login_params.player_name, "old") << c.name;
    // Every row reads port 1, refused rows included.
    EXPECT_EQ(session.connection.port, 1) << c.name;
  }
}

// ServerURL changes only when server_uri has a non-empty value.
TEST(ParseGamePage, APageWithoutItsAddressKeepsTheStoredOne) {
  TestProgram t;
  GameSession session;
  ASSERT_TRUE(ParseGamePage(session, kGamePage));
  ASSERT_EQ(session.account.ServerURL, "s12.game.test/play.php");

  // A relogin's page that does not name its address, or names none.
  const std::string pages[] = {
      "?ip=s12.game.test&port=8002&player_name=a&platform_sign=pps&server_num=12&",
      "?ip=s12.game.test&port=8002&player_name=a&server_uri=&",
      "?ip=s12.game.test&port=8002&player_name=a&server_uri=s12.game.test/x.php",
  };
  for (const std::string& page : pages) {
    EXPECT_TRUE(ParseGamePage(session, page));
    EXPECT_EQ(session.account.ServerURL, "s12.game.test/play.php") << page;
  }

  // A non-empty server_uri replaces the stored address.
  EXPECT_TRUE(ParseGamePage(session, "?ip=h&player_name=a&server_uri=s13.game.test/play.php&"));
  EXPECT_EQ(session.account.ServerURL, "s13.game.test/play.php");
}

// platform_sign goes into server_name exactly as the page gives it, with path parts, non-ASCII
// text and blanks kept, and nothing is logged.
TEST(ParseGamePage, KeepsAServerNameThatCannotNameAFileAsThePageGivesIt) {
  // The name only picks an optional definition file; the loader checks it there.
  const std::string signs[] = {"../../etc", "a/b", "中文", "p p", "a\\b"};
  for (const std::string& sign : signs) {
    TestProgram t;
    GameSession session;
    session.account.server_name = "old_S1";
    session.connection.server_name = "old_S1";
    const std::string page =
        "?ip=s12.game.test&port=8002&player_name=bob&platform_sign=" + sign + "&server_num=12&";
    EXPECT_TRUE(ParseGamePage(session, page)) << sign;
    EXPECT_EQ(session.account.server_name, sign + "_S12") << sign;
    EXPECT_EQ(session.connection.server_name, sign + "_S12") << sign;
    EXPECT_EQ(session.connection.host, "s12.game.test") << sign;
    EXPECT_EQ(t.ui.LogText(), "") << sign;
  }
}

// ReadAuthCookies stores the whole string in Cookies and sets Time and Code from _viz_auth_time_
// and _viz_auth_code_, matching names without regard to case. A value ends at ';' or at the end of
// the string, a missing name empties its field rather than keeping "old", and a repeated name
// gives its first value.
TEST(ReadAuthCookies, TakesTheLoginTicketFromTheCookies) {
  struct Case {
    const char* name;
    std::string cookies;
    std::string time;
    std::string code;
  } cases[] = {
      {"both in the middle", "a=1; _viz_auth_time_=1424999999; _viz_auth_code_=ab12; b=2",
       "1424999999", "ab12"},
      {"code last without a semicolon", "_viz_auth_time_=1424999999; _viz_auth_code_=ab12",
       "1424999999", "ab12"},
      {"names without regard to case", "_VIZ_AUTH_TIME_=7;_Viz_Auth_Code_=x", "7", "x"},
      {"first occurrence counts", "_viz_auth_code_=first; _viz_auth_code_=second", "", "first"},
      {"neither", "PHPSESSID=9", "", ""},
      {"empty", "", "", ""},
  };
  for (const Case& c : cases) {
    GameSession session;
    session.account.Time = "old";
    session.account.Code = "old";
    ReadAuthCookies(session, c.cookies);
    EXPECT_EQ(session.account.Cookies, c.cookies) << c.name;
    EXPECT_EQ(session.account.Time, c.time) << c.name;
    EXPECT_EQ(session.account.Code, c.code) << c.name;
  }
}

}  // namespace
}  // namespace session
