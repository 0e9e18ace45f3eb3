/*
 * Tests how the account list is saved to and loaded from two files. The account file holds GBK
 * comma-separated lines, one per entry, with the portal, zone, zone id, account and a scrambled
 * password. The ini file holds one section per account with the login results. Loading rebuilds
 * the program's account list and the window's six-column rows, the last column being the login
 * time as text. Saving writes both files readable and writable by the owner only, and rewrites the
 * ini so that dropped accounts lose their sections. After a login, the entry, its section and its
 * row are written back only while the row, counted from 1, still shows that same account.
 */
#include "login/account_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program_context.h"
#include "login/login_files_fixture.h"
#include "platform/ini_file.h"
#include "web/text_scramble.h"

namespace login {
namespace {

using session::AccountRecord;

// The one zone text fills both zone and zone_id, which the account file writes as two separate
// fields.
AccountRecord Account(std::string portal, std::string zone, std::string account,
                      std::string password) {
  AccountRecord a;
  a.portal = std::move(portal);
  a.zone = zone;
  a.zone_id = std::move(zone);
  a.web_account = std::move(account);
  a.web_password = std::move(password);
  return a;
}

// The cookies embed the Time and a non-ASCII pair, so a later search for the time text shows
// whether the cookies were kept scrambled in the file and out of the log.
AccountRecord LoggedIn(AccountRecord a, std::string user_id, std::string time) {
  a.UserID = std::move(user_id);
  a.ServerID = "pps_S12";
  a.Time = std::move(time);
  a.Code = "c0de";
  a.ServerURL = "s12.game.test/play.php";
  a.Cookies = "_viz_auth_time_=" + a.Time + "; 名=值";
  return a;
}

// Both helpers return references, so tests assign to, erase from and compare the live list and
// rows.
std::vector<AccountRecord>& List(LoginFiles& f) { return f.t.context().account_list; }
std::vector<std::vector<std::string>>& Rows(LoginFiles& f) {
  return f.t.ui.lists[std::string(kAccountListName)];
}

TEST(LoginTimeText, ShowsTheGameDateWithoutTrailingZeroParts) {
  struct Case {
    std::string time;
    std::string text;
  };
  // Time is whole seconds since 1970, shown at UTC+8. 1425000000 is 2015-02-27 01:20 UTC, so it
  // shows as 9时20分, and zero seconds, minutes or hours at the end are dropped. Leading digits are
  // read and the rest is ignored. Empty, non-numeric or negative text counts as 0. A number too
  // large shows the last second of year 9999.
  const Case cases[] = {
      {"1425000000", "2015年2月27日9时20分"},
      {"1425000007", "2015年2月27日9时20分7秒"},
      {"1424995200", "2015年2月27日8时"},
      {"1424966400", "2015年2月27日"},
      {"1425000000abc", "2015年2月27日9时20分"},
      {"", "1970年1月1日8时"},
      {"abc", "1970年1月1日8时"},
      {"-5", "1970年1月1日8时"},
      {"99999999999999999999999", "9999年12月31日23时59分59秒"},
  };
  for (const Case& c : cases) EXPECT_EQ(LoginTimeText(c.time), c.text) << c.time;
}

TEST(AccountFiles, SaveAndLoadGiveEveryEntryBack) {
  LoginFiles f;
  // The first password holds a comma yet still comes back whole, as it is stored scrambled. The
  // other two entries check that empty fields and missing login results survive the round trip.
  List(f) = {LoggedIn(Account("pps", "12", "张三", "密码,1"), "10086", "1425000000"),
             Account("", "", "", ""), Account("7k7k", "3", "li@test", "")};
  const std::vector<AccountRecord> saved = List(f);
  ASSERT_TRUE(SaveAccountFiles());

  LoadAccountList();
  EXPECT_EQ(List(f), saved);
  // Rows show portal, zone, account, ServerID, UserID and login time, and an entry that never
  // logged in leaves the last three empty.
  EXPECT_EQ(Rows(f), (std::vector<std::vector<std::string>>{
                         {"pps", "12", "张三", "pps_S12", "10086", "2015年2月27日9时20分"},
                         {"", "", "", "", "", ""},
                         {"7k7k", "3", "li@test", "", "", ""}}));

  // GBK text, CR LF after every line, the password scrambled; secrets readable by the user only.
  const std::string bytes = FileBytes(f.AccountIni());
  EXPECT_TRUE(bytes.starts_with(platform::Utf8ToGbk("pps,12,12,张三,")));
  // The last entry's empty password leaves its line ending in a comma.
  EXPECT_TRUE(bytes.ends_with("\r\n7k7k,3,3,li@test,\r\n"));
  EXPECT_EQ(bytes.find(platform::Utf8ToGbk("密码")), std::string::npos);
  EXPECT_EQ(Mode(f.AccountIni()), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Mode(f.UserIni()), fs::perms::owner_read | fs::perms::owner_write);

  // Each section holds the six keys in order, Code included, the cookies scrambled.
  const platform::IniDocument user_ini = platform::IniDocument::Load(f.UserIni());
  // Section names are an underscore, the zone, a dot and the account, so the all-empty entry gets
  // "_.".
  EXPECT_EQ(user_ini.SectionNames(), (std::vector<std::string>{"_12.张三", "_.", "_3.li@test"}));
  EXPECT_EQ(
      user_ini.KeyNames("_3.li@test"),
      (std::vector<std::string>{"UserID", "ServerID", "Time", "ServerURL", "Code", "Cookies"}));
  EXPECT_EQ(user_ini.Read("_12.张三", "Code"), "c0de");
  EXPECT_EQ(user_ini.Read("_12.张三", "Cookies").find("1425000000"), std::string::npos);
}

TEST(AccountFiles, EmptyListLeavesAnEmptyAccountFileAndTheCommentLine) {
  LoginFiles f;
  PutGbkFile(f.AccountIni(), "pps,1,1,gone,\r\n");
  ASSERT_TRUE(SaveAccountFiles());
  // An empty list truncates the account file to nothing. The ini keeps one comment line, whose
  // only CR LF is its last two bytes.
  EXPECT_EQ(FileBytes(f.AccountIni()), "");
  const std::string user_ini = FileBytes(f.UserIni());
  EXPECT_TRUE(user_ini.starts_with(";"));
  EXPECT_TRUE(user_ini.ends_with("\r\n"));
  EXPECT_EQ(user_ini.find("\r\n"), user_ini.size() - 2);
}

TEST(AccountFiles, DeletedAccountLosesItsSection) {
  LoginFiles f;
  List(f) = {LoggedIn(Account("pps", "1", "a", "x"), "1", "1425000000"),
             LoggedIn(Account("pps", "2", "b", "y"), "2", "1425000000")};
  ASSERT_TRUE(SaveAccountFiles());
  // Saving after the first entry is removed drops the "_1.a" section instead of leaving it behind.
  List(f).erase(List(f).begin());
  ASSERT_TRUE(SaveAccountFiles());
  EXPECT_EQ(platform::IniDocument::Load(f.UserIni()).SectionNames(),
            std::vector<std::string>{"_2.b"});
}

TEST(AccountFiles, HandEditedFilesLoadWhatTheyCan) {
  LoginFiles f;
  const std::string password = session::ScrambleText("秘密");
  PutGbkFile(f.AccountIni(),
             "pps,1,1,four\r\n"  // four fields: skipped
             "pps,2,2,six," +
                 password +
                 ",x\r\n"                  // six: the first five
                 "\r\n"                    // empty line
                 "7k7k,3,3,lf,\n"          // LF alone, empty password
                 "17173,4,4,last,plain");  // no line end, a password never scrambled
  platform::IniWrite(f.UserIni(), "_2.six", "UserID", "20");
  platform::IniWrite(f.UserIni(), "_2.six", "Time", "");

  // Three of the five lines load, and the section "_2.six" gives the first of them its UserID.
  LoadAccountList();
  ASSERT_EQ(List(f).size(), 3u);
  EXPECT_EQ(List(f)[0].web_account, "six");
  EXPECT_EQ(List(f)[0].web_password, "秘密");
  EXPECT_EQ(List(f)[0].UserID, "20");
  EXPECT_EQ(List(f)[1], Account("7k7k", "3", "lf", ""));
  EXPECT_EQ(List(f)[2].web_account, "last");
  // A password that was never scrambled loads empty, not as written.
  EXPECT_EQ(List(f)[2].web_password, "");
  // An empty Time leaves the login time cell empty.
  EXPECT_EQ(Rows(f)[0], (std::vector<std::string>{"pps", "2", "six", "", "20", ""}));
}

TEST(AccountFiles, MissingAccountFileIsCreatedEmptyAndPrivate) {
  LoginFiles f;
  List(f).push_back(Account("pps", "1", "stale", ""));
  f.t.ui.lists[std::string(kAccountListName)] = {{"stale"}};
  // Loading with no account file clears the stale list and rows and then creates the file.
  LoadAccountList();
  EXPECT_TRUE(List(f).empty());
  EXPECT_TRUE(Rows(f).empty());
  ASSERT_TRUE(fs::exists(f.AccountIni()));
  EXPECT_EQ(FileBytes(f.AccountIni()), "");
  EXPECT_EQ(Mode(f.AccountIni()), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(AccountFiles, EntriesSharingASectionLoadTheLaterValues) {
  LoginFiles f;
  List(f) = {LoggedIn(Account("pps", "1", "same", "a"), "111", "1425000000"),
             LoggedIn(Account("7k7k", "1", "same", "b"), "222", "1425000007")};
  // Both entries have zone 1 and account "same", so they share the one section "_1.same". The
  // second entry's values overwrite the first's, and both load UserID 222, while each portal still
  // comes from its own account file line.
  ASSERT_TRUE(SaveAccountFiles());
  LoadAccountList();
  ASSERT_EQ(List(f).size(), 2u);
  for (const AccountRecord& entry : List(f)) {
    EXPECT_EQ(entry.UserID, "222");
    EXPECT_EQ(entry.Time, "1425000007");
  }
  EXPECT_EQ(List(f)[0].portal, "pps");
}

TEST(AccountFiles, FailedSaveIsLogged) {
  LoginFiles f;
  List(f) = {LoggedIn(Account("pps", "1", "a", "x"), "1", "1425000000")};
  // A folder that does not exist takes no file.
  f.globals().user_ini_path = (f.t.RunDir() / "gone" / "user.ini").string();
  EXPECT_FALSE(SaveAccountFiles());
  // A failed save returns false and logs an error line.
  EXPECT_NE(f.t.ui.LogText().find("[错误]帐号文件保存失败"), std::string::npos);
  // The other file is still written.
  EXPECT_TRUE(FileBytes(f.AccountIni()).starts_with("pps,1,1,a,"));
  // Neither a password nor a cookie reaches the log.
  EXPECT_EQ(f.t.ui.LogText().find("1425000000"), std::string::npos);
}

// The row at the position shows another account than the entry once the list has moved.
TEST(AccountFiles, LoginWriteBackReachesOnlyTheSameAccount) {
  LoginFiles f;
  List(f) = {Account("pps", "1", "a", "x"), Account("pps", "2", "b", "y")};
  ASSERT_TRUE(SaveAccountFiles());
  LoadAccountList();

  AccountRecord after_login = LoggedIn(List(f)[1], "20", "1425000000");
  // The list changed while the login ran: the first account was deleted.
  List(f).erase(List(f).begin());
  Rows(f).erase(Rows(f).begin());
  // After the erase only one entry is left, so 2 is past its end and 0 is not a row. Row 1 still
  // shows zone 2, account b, so that entry is replaced.
  EXPECT_FALSE(ReplaceAccountEntry(2, after_login));
  EXPECT_FALSE(ReplaceAccountEntry(0, after_login));
  ASSERT_TRUE(ReplaceAccountEntry(1, after_login));
  EXPECT_EQ(List(f)[0], after_login);

  // SaveAccountRecord writes only this account's section. RefreshAccountRow fills the row, turning
  // the Time into login time text.
  EXPECT_TRUE(SaveAccountRecord(1));
  RefreshAccountRow(1);
  EXPECT_EQ(platform::IniRead(f.UserIni(), "_2.b", "UserID"), "20");
  EXPECT_EQ(Rows(f)[0],
            (std::vector<std::string>{"pps", "2", "b", "pps_S12", "20", "2015年2月27日9时20分"}));
  // Another account in that row: neither the file nor the row changes.
  Rows(f)[0] = {"pps", "2", "someone else", "", "", ""};
  List(f)[0].UserID = "30";
  // Once the row shows a different account, SaveAccountRecord returns false and RefreshAccountRow
  // leaves the row, so the cell under kGameIdColumn keeps what the test set.
  EXPECT_FALSE(SaveAccountRecord(1));
  RefreshAccountRow(1);
  EXPECT_EQ(platform::IniRead(f.UserIni(), "_2.b", "UserID"), "20");
  EXPECT_EQ(Rows(f)[0][kGameIdColumn], "");
  // The other account's section was left alone throughout.
  EXPECT_EQ(platform::IniRead(f.UserIni(), "_1.a", "UserID"), "");
  EXPECT_TRUE(platform::IniDocument::Load(f.UserIni()).HasSection("_1.a"));
}

TEST(AccountFiles, EmptyTimeLeavesTheRowsLoginTime) {
  LoginFiles f;
  List(f) = {Account("pps", "1", "a", "x")};
  f.t.ui.lists[std::string(kAccountListName)] = {{"pps", "1", "a", "old", "old", "昨天"}};
  List(f)[0].ServerID = "S1";
  List(f)[0].UserID = "9";
  RefreshAccountRow(1);
  // The server and user ids are refreshed, while the old "昨天" stays because the entry's Time is
  // empty.
  EXPECT_EQ(Rows(f)[0], (std::vector<std::string>{"pps", "1", "a", "S1", "9", "昨天"}));
}

TEST(AccountInputProblem, RefusesWhatWouldSplitALineOrASection) {
  struct Case {
    const char* name;
    AccountRecord entry;
    bool refused;
  };
  AccountRecord with_url = Account("pps", "1", "a", "x");
  with_url.ServerURL = "s1.test/\r\nx";
  const Case cases[] = {
      {"plain", Account("pps", "1-2", "张三@test", "p;w'd"), false},
      {"all empty", Account("", "", "", ""), false},
      {"comma in the password", Account("pps", "1", "a", "p,w"), true},
      {"comma in the account", Account("pps", "1", "a,b", "x"), true},
      {"line break in the account", Account("pps", "1", "a\nb", "x"), true},
      {"carriage return in the portal", Account("pp\rs", "1", "a", "x"), true},
      {"line break in the address", with_url, true},
      {"bracket in the account", Account("pps", "1", "a]b", "x"), true},
      {"equals sign in the account", Account("pps", "1", "a=b", "x"), true},
  };
  for (const Case& c : cases) {
    // AccountInputProblem returns empty text when the entry is accepted. Commas, CR or LF in any
    // field, the server address included, and ']' or '=' in the account are refused, since they
    // would split an account file line or an ini section. Semicolons, apostrophes, hyphens and
    // non-ASCII text pass.
    EXPECT_EQ(!AccountInputProblem(c.entry).empty(), c.refused) << c.name;
  }
}

}  // namespace
}  // namespace login
