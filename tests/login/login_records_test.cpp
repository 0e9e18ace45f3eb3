/*
 * Tests the login-record list, an INI file with one section per stored login, named as in _S2.20
 * for server S2 and user 20. The tests cover listing the records as rows in the fake UI, reading a
 * single record back, and deleting one. Each test first writes sections through WriteRecord into
 * the loginlist path of the LoginFiles fixture, then calls the function under test.
 */
#include "login/login_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "login/login_files_fixture.h"
#include "platform/ini_file.h"
#include "web/text_scramble.h"

namespace login {
namespace {

// Loads whatever is already in the file first, so repeated calls add sections to one file instead
// of replacing it; a failed ASSERT here ends only this helper, not the test.
void WriteRecord(const fs::path& path, const std::string& section,
                 const std::vector<std::pair<std::string, std::string>>& keys) {
  platform::IniDocument file = platform::IniDocument::Load(path);
  for (const auto& [key, value] : keys) file.Write(section, key, value);
  ASSERT_TRUE(file.Save(path));
}

TEST(LoginRecords, ListShowsEveryRecordWithAUserIdInFileOrder) {
  LoginFiles f;
  WriteRecord(f.LoginList(), "_S2.20",
              {{"UserID", "20"},
               {"ServerID", "S2"},
               {"Time", "1425000000"},
               {"Nick", "英雄"},
               {"Level", "45"}});
  // This section has an empty UserID, so it must be left out of the list.
  WriteRecord(f.LoginList(), "_S1.", {{"UserID", ""}, {"ServerID", "S1"}});
  WriteRecord(f.LoginList(), "_S1.10", {{"ServerID", "S1"}, {"UserID", "10"}});
  // The rows go to the fake UI under kRecordListName: server, user, nick, level and the Time
  // formatted as text.
  LoadLoginRecordList();
  // The S1 row has empty nick and level, and because its section has no Time it shows the text for
  // zero seconds.
  EXPECT_EQ(
      f.t.ui.lists[std::string(kRecordListName)],
      (std::vector<std::vector<std::string>>{{"S2", "20", "英雄", "45", "2015年2月27日9时20分"},
                                             {"S1", "10", "", "", "1970年1月1日8时"}}));
}

TEST(LoginRecords, RecordGivesItsStoredLoginOnly) {
  LoginFiles f;
  WriteRecord(f.LoginList(), "_S2.20",
              {{"UserID", "20"},
               {"ServerID", "S2"},
               {"Time", "1425000000"},
               {"ServerURL", "s2.test/play.php"},
               {"Code", "c0de"},
               {"Cookies", session::ScrambleText("a=1; 名=值")},
               {"Nick", "英雄"},
               {"Level", "45"}});
  session::AccountRecord expected;
  expected.UserID = "20";
  expected.ServerID = "S2";
  expected.Time = "1425000000";
  expected.ServerURL = "s2.test/play.php";
  expected.Code = "c0de";
  expected.Cookies = "a=1; 名=值";
  EXPECT_EQ(ReadLoginRecord("S2", "20"), expected);
  // An absent user gives a default-constructed record, not an error.
  EXPECT_EQ(ReadLoginRecord("S2", "21"), session::AccountRecord{});
  // Cells that cannot name a section read nothing.
  EXPECT_EQ(ReadLoginRecord("S2]", "20"), session::AccountRecord{});
}

TEST(LoginRecords, DeletionRemovesTheWholeSectionAndNothingElse) {
  LoginFiles f;
  WriteRecord(f.LoginList(), "_S1.10", {{"UserID", "10"}, {"Cookies", "x"}});
  WriteRecord(f.LoginList(), "_S2.20", {{"UserID", "20"}});
  // Deleting S1/10 takes its Cookies key along with the section, leaving only _S2.20.
  EXPECT_TRUE(DeleteLoginRecord("S1", "10"));
  const platform::IniDocument file = platform::IniDocument::Load(f.LoginList());
  EXPECT_EQ(file.SectionNames(), std::vector<std::string>{"_S2.20"});
  // The rewritten file ends up readable and writable by its owner only.
  EXPECT_EQ(Mode(f.LoginList()), fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace login
