/*
 * Tests PortalLogin, which turns a portal account into an entry into the game, using a fake portal
 * web server and a fake game. A stored login that is complete and at most 12 hours old goes
 * straight to the game page. Otherwise the portal's scripts in server.ini log in, with a captcha
 * the user types when the scripts ask for one, and the game address, ticket and cookies found are
 * written into the account, with the values flag set so the caller writes them back. A script
 * result that is a plain address goes to the browser instead. GetStoredCookie is tested against a
 * scoped cookie jar.
 */
#include "login/portal_login.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "app/program_context.h"
#include "login/account_files.h"
#include "login/captcha.h"
#include "login/image_convert.h"
#include "login/stored_cookie.h"
#include "platform/ini_file.h"
#include "road/road_fixture.h"
#include "support/fake_portal.h"
#include "web/text_scramble.h"

namespace login {
namespace {

using testing_support::FakePortal;
using testing_support::RecordingUiServices;
using testing_support::WebRequestRecord;

// The texts of the log's "[错误]" lines.
std::vector<std::string> ErrorLines(const RecordingUiServices& ui) {
  // Keeps the text after the first "[错误]" on each log line, so expected errors can be compared
  // without whatever precedes the tag.
  std::vector<std::string> errors;
  for (const std::string& line : session::LogLines(ui)) {
    const std::size_t at = line.find("[错误]");
    if (at != std::string::npos) errors.push_back(line.substr(at + std::string("[错误]").size()));
  }
  return errors;
}

// The road's program with the fake portal and its scripts in server.ini.
struct PortalFixture {
  PortalFixture() {
    const app::ProgramGlobals& g = f.t.context().globals;
    // Points the portal scripts at this fake portal's root, and clears captcha values that an
    // earlier test may have left; the destructor clears them again because ProgramCaptchaValues
    // outlives the fixture.
    testing_support::WritePortalScripts(g.server_ini_path, g.serverlist_path, portal.Root());
    ProgramCaptchaValues() = {};
  }
  ~PortalFixture() { ProgramCaptchaValues() = {}; }

  // A portal account with no stored game login.
  session::GameSession Account(const std::string& portal_name, const std::string& zone = "3") {
    // The zone fills both zone and zone_id, and the policy port points the game connection at the
    // fake game.
    session::GameSession record;
    record.account.portal = portal_name;
    record.account.zone = zone;
    record.account.zone_id = zone;
    record.account.web_account = portal.web_account;
    record.account.web_password = portal.web_password;
    record.connection.policy_port = f.game.PolicyPort();
    return record;
  }
  int64_t UnixNow() const { return f.clock.UnixSeconds(); }
  // The fake game page in the same host:port/path form that ServerURL is stored in, with no
  // scheme.
  std::string GameUrl() const { return "127.0.0.1:" + std::to_string(f.web.port()) + "/game.php"; }
  std::string Log() const { return f.t.ui.LogText(); }
  std::size_t Requests(const std::string& path) const { return f.web.RequestsTo(path).size(); }

  // The user reads the code off each picture (its width) and confirms it.
  void TypeCodesFromPictures() {
    // Runs for each captcha picture the UI is shown; the code is the picture's width written in
    // decimal.
    f.t.ui.on_captcha_picture = [](RecordingUiServices& ui) {
      const std::optional<QImage> picture = DecodeImage(ui.captcha_pictures.back());
      if (!picture) return;
      const std::string code = std::to_string(picture->width());
      // Confirming from a zero-delay timer lets the hook return first, so the confirmation arrives
      // from the event loop while the captcha wait is in progress.
      QTimer::singleShot(0, [&ui, code] { ui.ConfirmCaptcha(code); });
    };
  }

  session::RoadFixture f;
  // portal is declared after f because its initializer uses f's web server and page.
  FakePortal portal{f.web, f.Page()};
};

TEST(PortalLogin, CaptchaScriptLoginReachesTheGameWithTheGameCookie) {
  PortalFixture p;
  // Gives the fake game a character, so the login can go on to enter the game.
  session::PlayCharacter(p.f.game, session::Character{});
  p.TypeCodesFromPictures();
  session::GameSession record = p.Account("验证码平台");
  bool values = false;
  PortalLogin(record, false, values);

  EXPECT_EQ(p.f.t.ui.captcha_opens, 1);
  ASSERT_EQ(p.f.web.RequestsTo("/captcha.png").size(), 1u);
  // The captcha picture is fetched with the login page as its Referer.
  EXPECT_EQ(p.f.web.RequestsTo("/captcha.png")[0].Header("Referer"),
            p.portal.Root() + "/login.html");
  EXPECT_EQ(p.portal.logins_accepted, 1);
  EXPECT_EQ(p.portal.logins_refused, 0);
  EXPECT_TRUE(values);
  const session::AccountRecord& a = record.account;
  EXPECT_EQ(a.UserID, "hero");
  EXPECT_EQ(a.ServerID, "pps_S12");
  EXPECT_EQ(a.ServerURL, p.GameUrl());
  EXPECT_FALSE(p.portal.issued_time.empty());
  // Time is the value the portal issued, not a reading of the local clock.
  EXPECT_EQ(a.Time, p.portal.issued_time);
  EXPECT_EQ(a.Code, "c0de9");
  // The store's whole text for the game's host: the portal's cookie and the game's.
  EXPECT_NE(a.Cookies.find("portal_auth=t1x"), std::string::npos);
  EXPECT_NE(a.Cookies.find("_viz_auth_code_=c0de9"), std::string::npos);
  EXPECT_EQ(p.f.Current()->state, 2);
  EXPECT_EQ(p.f.Current()->account.UserID, "hero");
  // No secret reaches the log.
  for (const std::string& secret : {p.portal.web_password, std::string("c0de9"),
                                    std::string("portal_auth"), std::string("t1x")}) {
    EXPECT_EQ(p.Log().find(secret), std::string::npos) << secret;
  }
}

TEST(PortalLogin, EachScriptFeatureLeadsToTheGamePage) {
  struct Case {
    const char* portal;
    std::vector<std::string> targets;  // the pages the second script asks, in order
  };
  // 区号平台 looks the zone up in serverlist.ini, where zone 3 has the id 10005; 提取平台 first fetches a
  // frame page and takes the enter link from it.
  const Case cases[] = {
      {"区号平台", {"/enter?zone=10005"}},
      {"提取平台", {"/frame?zone=3", "/enter?zone=3"}},
      // The link is found beside Chinese text only when the page is read as GBK.
      {"GBK平台", {"/servers?zone=3", "/enter?zone=3"}},
  };
  for (const Case& c : cases) {
    PortalFixture p;
    p.portal.require_captcha = false;
    session::PlayCharacter(p.f.game, session::Character{});
    session::GameSession record = p.Account(c.portal);
    bool values = false;
    PortalLogin(record, false, values);
    std::vector<std::string> targets;
    for (const WebRequestRecord& r : p.f.web.requests()) {
      // Every request other than the login post, in order, is one the second script asked for.
      if (r.Path() != "/login") targets.push_back(r.target);
    }
    EXPECT_EQ(targets, c.targets) << c.portal;
    EXPECT_TRUE(values) << c.portal;
    EXPECT_EQ(record.account.UserID, "hero") << c.portal;
    EXPECT_EQ(p.f.Current()->state, 2) << c.portal;
    // With require_captcha off, no captcha dialog opens.
    EXPECT_EQ(p.f.t.ui.captcha_opens, 0) << c.portal;
  }
}

TEST(PortalLogin, AnAddressAsResultGoesToTheBrowserAndWritesNothingBack) {
  for (const bool available : {true, false}) {
    PortalFixture p;
    p.portal.require_captcha = false;
    // The address is handed to the browser service both with and without a browser available.
    p.f.t.ui.browser_available = available;
    session::GameSession record = p.Account("转交平台");
    bool values = false;
    PortalLogin(record, false, values);
    const std::string address = p.portal.Root() + "/handover?zone=3";
    EXPECT_EQ(p.f.t.ui.browser_addresses, std::vector<std::string>{address});
    // values stays false and UserID empty, because an address result fills in no account field.
    EXPECT_FALSE(values);
    EXPECT_TRUE(record.account.UserID.empty());
    EXPECT_EQ(p.Log().find("[错误]登录失败"), std::string::npos);
    // Without a browser the user learns why nothing happens; the address stays out of the log.
    EXPECT_EQ(p.Log().find("浏览器不可用") != std::string::npos, !available);
    EXPECT_EQ(p.Log().find("handover"), std::string::npos);
  }
}

TEST(PortalLogin, AnHttpsResultIsNoAddressForTheBrowser) {
  PortalFixture p;
  p.portal.require_captcha = false;
  // The post: prefix makes the first script a POST to the fake portal's login page.
  platform::IniWrite(p.f.t.context().globals.server_ini_path, "安全平台", "serverurl",
                     "post:" + p.portal.Root() + "/login?x=1");
  // Nothing listens on port 1: the step fails and its own text is the result.
  platform::IniWrite(p.f.t.context().globals.server_ini_path, "安全平台", "getapiurl",
                     "https://127.0.0.1:1/enter");
  session::GameSession record = p.Account("安全平台");
  bool values = false;
  PortalLogin(record, false, values);
  // An https result is not treated as an address, so the failure is logged and no browser is
  // asked.
  EXPECT_TRUE(p.f.t.ui.browser_addresses.empty());
  EXPECT_NE(p.Log().find("[错误]登录失败"), std::string::npos);
  EXPECT_FALSE(values);
}

TEST(PortalLogin, OnlyAnExactTrueAndCheckInTheFirstScriptAskForACaptcha) {
  PortalFixture p;
  p.TypeCodesFromPictures();
  const std::string server_ini = p.f.t.context().globals.server_ini_path;
  platform::IniWrite(server_ini, "验证码平台", "getapiurl",
                     p.portal.Root() + "/enter?zone=[qu]&again=[check]");
  // Capitalised True does not count: no captcha opens, and the login body keeps the literal text
  // code=[check].
  platform::IniWrite(server_ini, "验证码平台", "check", "True");
  session::GameSession record = p.Account("验证码平台");
  bool values = false;
  PortalLogin(record, false, values);
  EXPECT_EQ(p.f.t.ui.captcha_opens, 0);
  ASSERT_EQ(p.Requests("/login"), 1u);
  EXPECT_NE(p.f.web.RequestsTo("/login")[0].body.find("code=[check]"), std::string::npos);

  // Lowercase true is the exact value that turns the captcha on.
  platform::IniWrite(server_ini, "验证码平台", "check", "true");
  session::PlayCharacter(p.f.game, session::Character{});
  record = p.Account("验证码平台");
  PortalLogin(record, false, values);
  EXPECT_EQ(p.f.t.ui.captcha_opens, 1);
  // The first login was refused and ended on the page's address; this one got in.
  ASSERT_EQ(p.Requests("/enter"), 2u);
  // The second script keeps its "[check]" as written.
  const std::string target = p.f.web.RequestsTo("/enter")[1].target;
  // The brackets may be sent raw or percent-encoded, and either form is accepted.
  EXPECT_TRUE(target.find("[check]") != std::string::npos ||
              target.find("%5Bcheck%5D") != std::string::npos)
      << target;
  EXPECT_EQ(p.portal.logins_accepted, 1);
  EXPECT_TRUE(values);
}

TEST(PortalLogin, StoredLoginAgeAndCompletenessChooseTheRoad) {
  struct Case {
    const char* name;
    int64_t age;  // seconds before now of the stored Time
    std::string cookies = "_viz_auth_code_=old";
    std::string user_id = "10086";
    bool server_url = true;
    bool time = true;
    bool full_login = false;
    bool quick;
  };
  // 43200 seconds is 12 hours: a Time that old still takes the quick road, one second more does
  // not, and a Time in the future counts as fresh.
  const Case cases[] = {
      {.name = "12 hours old", .age = 43200, .quick = true},
      {.name = "one second older", .age = 43201, .quick = false},
      {.name = "a time in the future", .age = -500, .quick = true},
      {.name = "no ServerURL", .age = 10, .server_url = false, .quick = false},
      {.name = "no Time", .age = 10, .time = false, .quick = false},
      {.name = "no UserID", .age = 10, .user_id = "", .quick = false},
      {.name = "no Cookies, none to build", .age = 10, .cookies = "", .quick = false},
      {.name = "full login asked", .age = 10, .full_login = true, .quick = false},
  };
  for (const Case& c : cases) {
    PortalFixture p;
    // With expire_logins the stored login is refused as expired, which is why the quick cases end
    // with Time and Cookies cleared.
    p.portal.expire_logins = true;
    // The script road stops at once: this account has no password.
    session::GameSession record = p.Account("验证码平台");
    record.account.web_password.clear();
    record.account.UserID = c.user_id;
    record.account.Cookies = c.cookies;
    record.account.Time = c.time ? std::to_string(p.UnixNow() - c.age) : "";
    record.account.ServerURL = c.server_url ? p.GameUrl() : "";
    bool values = false;
    PortalLogin(record, c.full_login, values);
    // Exactly one request to /game.php marks the quick road; without a password, the script road
    // never gets that far.
    EXPECT_EQ(p.Requests("/game.php"), c.quick ? 1u : 0u) << c.name;
    // The missing-account error is logged exactly when the quick road was not taken.
    EXPECT_EQ(p.Log().find("[错误]帐号信息，无法帐号") == std::string::npos, c.quick) << c.name;
    // An expired stored login comes back emptied, to be written back.
    EXPECT_EQ(values, c.quick) << c.name;
    if (c.quick) {
      EXPECT_TRUE(record.account.Time.empty()) << c.name;
      EXPECT_TRUE(record.account.Cookies.empty()) << c.name;
    }
  }
}

TEST(PortalLogin, TheCookieIsBuiltFromTheStoredTicketAndAFreshLoginChangesNothing) {
  PortalFixture p;
  session::PlayCharacter(p.f.game, session::Character{});
  session::GameSession record = p.Account("验证码平台");
  record.account.UserID = "hero";
  // Cookies is left empty, but Code matches the portal's auth code, so the _viz_auth_code_ cookie
  // is built from it.
  record.account.Code = p.portal.auth_code;
  record.account.Time = std::to_string(p.UnixNow() - 100);
  record.account.ServerURL = p.GameUrl();
  bool values = false;
  PortalLogin(record, false, values);
  ASSERT_EQ(p.Requests("/game.php"), 1u);
  EXPECT_NE(p.f.web.RequestsTo("/game.php")[0].Cookie().find("_viz_auth_code_=c0de9"),
            std::string::npos);
  EXPECT_EQ(p.f.Current()->state, 2);
  // A working stored login changes no field, so there is nothing to write back and no script login
  // is attempted.
  EXPECT_FALSE(values);
  EXPECT_EQ(p.Requests("/login"), 0u);
}

TEST(PortalLogin, MissingAccountValuesAndScriptsAreLogged) {
  struct Case {
    const char* name;
    std::string portal;
    std::string zone;
    bool password;
    std::vector<std::string> errors;
  };
  // A missing password, portal or zone logs the same error before any script runs; a portal
  // without scripts, or a zone without its id, fails within the script road.
  const Case cases[] = {
      {"no password", "验证码平台", "3", false, {"帐号信息，无法帐号"}},
      {"no portal", "", "3", true, {"帐号信息，无法帐号"}},
      {"no zone", "验证码平台", "", true, {"帐号信息，无法帐号"}},
      {"portal without scripts", "别的平台", "3", true, {"帐号登录失败"}},
      {"zone without its id",
       "区号平台",
       "4",
       true,
       {"请打开并设置serverlist.ini文件里的区ID", "帐号登录失败"}},
  };
  for (const Case& c : cases) {
    PortalFixture p;
    session::GameSession record = p.Account(c.portal, c.zone);
    if (!c.password) record.account.web_password.clear();
    bool values = false;
    PortalLogin(record, false, values);
    EXPECT_EQ(ErrorLines(p.f.t.ui), c.errors) << c.name;
    EXPECT_FALSE(values) << c.name;
    EXPECT_EQ(p.f.t.ui.captcha_opens, 0) << c.name;
  }
}

TEST(PortalLogin, AHandEditedAccountLineLogsInToTheZoneOfItsThirdField) {
  struct Case {
    const char* name;
    std::string portal;
    std::string listed_zone;  // field 2: shown in the list only
    std::string zone;         // field 3: sent, and names the account's section
    std::vector<std::string> targets;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"[qu]", "提取平台", "1", "3", {"/frame?zone=3", "/enter?zone=3"}, {}},
      {"[qu:list]", "区号平台", "1", "3", {"/enter?zone=10005"}, {}},
      {"no listed zone", "提取平台", "", "3", {"/frame?zone=3", "/enter?zone=3"}, {}},
      {"no zone", "提取平台", "3", "", {}, {"帐号信息，无法帐号"}},
  };
  for (const Case& c : cases) {
    PortalFixture p;
    p.portal.require_captcha = false;
    session::PlayCharacter(p.f.game, session::Character{});
    // The password is scrambled as in a real account line, and the login succeeds only because
    // ParseAccountFile gives it back in plain text.
    const std::vector<session::AccountRecord> entries = ParseAccountFile(
        c.portal + "," + c.listed_zone + "," + c.zone + "," + p.portal.web_account + "," +
        session::ScrambleText(p.portal.web_password) + "\r\n");
    ASSERT_EQ(entries.size(), 1u) << c.name;
    session::GameSession record = p.Account(c.portal);
    // The parsed entry replaces the whole account, while the policy port set by Account stays in
    // record.connection.
    record.account = entries[0];
    bool values = false;
    PortalLogin(record, false, values);
    std::vector<std::string> targets;
    for (const WebRequestRecord& r : p.f.web.requests()) {
      if (r.Path() != "/login") targets.push_back(r.target);
    }
    EXPECT_EQ(targets, c.targets) << c.name;
    EXPECT_EQ(ErrorLines(p.f.t.ui), c.errors) << c.name;
    EXPECT_EQ(values, c.errors.empty()) << c.name;
    if (values) {
      EXPECT_EQ(record.account.UserID, "hero") << c.name;
      // The section name joins the third field and the account, as in _3.<account>, whatever the
      // listed zone says.
      EXPECT_EQ(AccountSectionName(record.account), "_3." + p.portal.web_account) << c.name;
    }
  }
}

TEST(GetStoredCookie, ReadsTheStoreForTheAddressHost) {
  session::ScopedCookieJar jar;
  // Two game.test cookies, one with an upper-case VIZ in its name, plus a cookie for another host
  // that must not appear in the results.
  jar.jar().SetCookiesForHost("game.test", "_viz_auth_time_=1700000000; Path=/");
  jar.jar().SetCookiesForHost("game.test", "_VIZ_auth_code_=c0de; Path=/");
  jar.jar().SetCookiesForHost("other.test", "other=1; Path=/");
  struct Case {
    std::string address;
    std::string name;
    std::size_t buffer;
    std::string expected;
  };
  // Values are joined with "; " and carry no attributes such as Path.
  const std::string all = "_viz_auth_time_=1700000000; _VIZ_auth_code_=c0de";
  // Port, path and host case do not change the lookup, and a name lookup ignores case, so
  // _viz_auth_code_ finds _VIZ_auth_code_; a buffer of exactly all.size() bytes gives an empty
  // result rather than cut text.
  const Case cases[] = {
      {"http://game.test:8080/play.php/", "", 2048, all},
      {"http://GAME.test/", "", 512, all},
      {"http://game.test/", "_viz_auth_code_", 512, "c0de"},
      {"http://game.test/", "_viz_auth_time_", 512, "1700000000"},
      {"http://game.test/", "missing", 512, ""},
      // The text and its terminating zero must fit.
      {"http://game.test/", "", all.size() + 1, all},
      {"http://game.test/", "", all.size(), ""},
      {"http://nothing.test/", "", 512, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetStoredCookie(c.address, c.name, c.buffer), c.expected)
        << c.address << " " << c.name << " " << c.buffer;
  }
}

}  // namespace
}  // namespace login
