/*
 * Checks how WriteLoginRecord stores one account in the login list, an INI file with CRLF lines
 * whose path InitProgramGlobals sets inside the test run directory. Each account gets the section
 * "_<ServerID>.<UserID>" with eight keys in a fixed order; Cookies goes through ScrambleText and
 * Nick is written in GBK. A write replaces the whole file with a new one of mode 0600 and keeps
 * the sections and comments it does not touch. Ids that would break the section header are
 * refused, with a logged error that names neither the id nor the code.
 */
#include "web/login_record.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/program_globals.h"
#include "platform/ini_file.h"
#include "support/test_program.h"
#include "web/text_scramble.h"

namespace session {
namespace {

namespace fs = std::filesystem;
using testing_support::TestProgram;

// Holds the auth code ab12 and a non-ASCII pair, so the scrambled form can be checked both for
// round trip and for not showing the code.
constexpr const char* kCookies = "_viz_auth_time_=1424999999; _viz_auth_code_=ab12; 名=值";

// Reads raw bytes, with no newline or encoding conversion, so CRLF and GBK bytes can be compared
// exactly.
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Fixture that sets up program globals for a fresh TestProgram and an account whose section is
// "_pps_S12.10086".
struct LoginList {
  LoginList() {
    // Must come before path is read, because it fills loginlist_path.
    EXPECT_TRUE(app::InitProgramGlobals(t.context().globals, t.RunDir()));
    path = t.context().globals.loginlist_path;
    account.UserID = "10086";
    account.ServerID = "pps_S12";
    account.Time = "1424999999";
    account.ServerURL = "s12.game.test/play.php";
    account.Code = "ab12";
    account.Cookies = kCookies;
  }
  void Write(const AccountRecord& a, const char* nick, const char* level) {
    WriteLoginRecord(*t.context().session, a, nick, level);
  }

  TestProgram t;
  fs::path path;
  AccountRecord account;
};

TEST(WriteLoginRecord, WritesTheEightKeysInGbkWithScrambledCookies) {
  LoginList l;
  l.Write(l.account, "张三", "45");

  const std::string scrambled = platform::IniRead(l.path, "_pps_S12.10086", "Cookies");
  EXPECT_EQ(UnscrambleText(scrambled), kCookies);
  // Code is still written as plain text below; only the Cookies value must not show it.
  EXPECT_EQ(scrambled.find("ab12"), std::string::npos);
  // Nick is written as GBK bytes, not UTF-8.
  EXPECT_EQ(FileBytes(l.path),
            "[_pps_S12.10086]\r\nUserID=10086\r\nServerID=pps_S12\r\nTime=1424999999\r\n"
            "ServerURL=s12.game.test/play.php\r\nCode=ab12\r\nCookies=" +
                scrambled + "\r\nNick=\xD5\xC5\xC8\xFD\r\nLevel=45\r\n");
  EXPECT_EQ(fs::status(l.path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(l.t.ui.LogText(), "");
}

TEST(WriteLoginRecord, RewritesItsSectionInPlaceAndAddsOtherServers) {
  LoginList l;
  // A leading comment line and a foreign section with an extra key must survive the writes.
  PutFile(l.path, "; kept\r\n[_other.1]\r\nUserID=1\r\nExtra=x\r\n");
  l.Write(l.account, "张三", "45");
  AccountRecord other_server = l.account;
  other_server.ServerID = "pps_S13";
  l.Write(other_server, "张三", "1");
  AccountRecord again = l.account;
  again.Time = "1425000000";
  again.Cookies = "";
  // The third write updates the first section in place: key order stays, Time, Nick and Level
  // change, and an empty Cookies is still written as an empty key.
  l.Write(again, "张三丰", "46");

  const platform::IniDocument file = platform::IniDocument::Load(l.path);
  EXPECT_EQ(file.SectionNames(),
            (std::vector<std::string>{"_other.1", "_pps_S12.10086", "_pps_S13.10086"}));
  EXPECT_EQ(file.KeyNames("_pps_S12.10086"),
            (std::vector<std::string>{"UserID", "ServerID", "Time", "ServerURL", "Code", "Cookies",
                                      "Nick", "Level"}));
  EXPECT_EQ(file.Read("_pps_S12.10086", "Time"), "1425000000");
  EXPECT_EQ(file.Read("_pps_S12.10086", "Nick"), "张三丰");
  EXPECT_EQ(file.Read("_pps_S12.10086", "Level"), "46");
  EXPECT_TRUE(file.HasKey("_pps_S12.10086", "Cookies"));
  // The "missing" default is not returned, so the key exists with an empty value.
  EXPECT_EQ(file.Read("_pps_S12.10086", "Cookies", "missing"), "");
  EXPECT_EQ(file.Read("_pps_S13.10086", "Level"), "1");
  EXPECT_EQ(UnscrambleText(file.Read("_pps_S13.10086", "Cookies")), kCookies);
  EXPECT_EQ(file.KeyNames("_other.1"), (std::vector<std::string>{"UserID", "Extra"}));
  // The leading comment is still the file's first line.
  EXPECT_EQ(FileBytes(l.path).rfind("; kept\r\n", 0), 0u);
}

TEST(WriteLoginRecord, ReplacesTheFileWholeAndTightensItsMode) {
  LoginList l;
  PutFile(l.path, "[_other.1]\r\nUserID=1\r\n");
  // The file is readable by group and others before the write, so the test can see the mode
  // tightened to owner read and write.
  fs::permissions(l.path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
  const fs::path old_link = fs::path(l.path).parent_path() / "old.ini";
  // The hard link keeps the old inode reachable, so its bytes show whether the old file was
  // changed.
  fs::create_hard_link(l.path, old_link);
  struct stat before {};
  ASSERT_EQ(::stat(l.path.c_str(), &before), 0);

  l.Write(l.account, "bob", "3");

  // A new file took the old one's name: the old one was never written half-way.
  struct stat after {};
  ASSERT_EQ(::stat(l.path.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(FileBytes(old_link), "[_other.1]\r\nUserID=1\r\n");
  EXPECT_EQ(platform::IniRead(l.path, "_other.1", "UserID"), "1");
  EXPECT_EQ(platform::IniRead(l.path, "_pps_S12.10086", "Nick"), "bob");
  EXPECT_EQ(fs::status(l.path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(l.path).parent_path())) {
    (void)entry;
    ++files;
  }
  // Only loginlist.ini and the old link remain, so no temporary file was left behind.
  EXPECT_EQ(files, 2);  // loginlist.ini and the old link: no temporary file left
}

// An id is refused only for '[', ']', '=', CR, LF or NUL; path-like, non-ASCII, empty or blank ids
// are written.
TEST(WriteLoginRecord, RefusesOnlyIdsThatWouldBreakTheSectionName) {
  struct Case {
    std::string server_id;
    std::string user_id;
    bool written;
  } cases[] = {
      // Not file names, but fine section names: the record is kept.
      {"pps_S12", "张三", true},
      {"../x", "10086", true},
      {"pps_S12", "a/b", true},
      {"", "10086", true},
      {"pps_S12", "..", true},
      {"pps S12", "10086", true},
      // A header, a key line or a second line would come out of these.
      {"pps[S12", "10086", false},
      {"pps_S12", "evil]id", false},
      {"pps_S12", "evil=id", false},
      {"pps_S12", "evil\nid", false},
      {"pps_S12", "evil\rid", false},
      {"pps_S12", std::string("evil\0id", 7), false},
  };
  for (const Case& c : cases) {
    const std::string name = c.server_id + "|" + c.user_id;
    LoginList l;
    PutFile(l.path, "[_other.1]\r\nUserID=1\r\n");
    AccountRecord a = l.account;
    a.ServerID = c.server_id;
    a.UserID = c.user_id;
    l.Write(a, "bob", "3");
    const std::string log = l.t.ui.LogText();
    const std::string section = "_" + c.server_id + "." + c.user_id;
    if (c.written) {
      const platform::IniDocument file = platform::IniDocument::Load(l.path);
      EXPECT_EQ(file.SectionNames(), (std::vector<std::string>{"_other.1", section})) << name;
      EXPECT_EQ(file.Read(section, "UserID"), c.user_id) << name;
      EXPECT_EQ(file.Read(section, "ServerID"), c.server_id) << name;
      EXPECT_EQ(file.Read(section, "Nick"), "bob") << name;
      EXPECT_EQ(log, "") << name;
    } else {
      // A refused write leaves the file byte for byte as it was.
      EXPECT_EQ(FileBytes(l.path), "[_other.1]\r\nUserID=1\r\n") << name;
      EXPECT_NE(log.find("[错误]登录记录未保存"), std::string::npos) << name;
      EXPECT_EQ(log.find("evil"), std::string::npos) << name;
    }
    // In either branch, the log must not contain the auth code.
    EXPECT_EQ(log.find("ab12"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace session
