/*
 * Tests the program context and its globals: the blank state of a fresh context, how nested test
 * programs swap and restore the current context, and how InitProgramGlobals derives paths under
 * the run directory, makes the Setting folder private, clears leftover write copies and reports
 * failure while still filling every path.
 */
#include "app/program_context.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "support/test_program.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing_support::TestProgram;

TEST(ProgramContext, FreshRecordsAreBlank) {
  TestProgram t;
  ProgramContext& p = t.context();
  ASSERT_TRUE(p.session);
  EXPECT_EQ(p.session->state, 0);
  // A fresh context holds one blank account and one empty ad text rather than empty lists.
  EXPECT_EQ(p.account_list.size(), 1u);
  EXPECT_TRUE(p.account_list[0].UserID.empty());
  EXPECT_EQ(p.globals.ad_texts, (std::vector<std::string>{""}));
  EXPECT_TRUE(p.globals.caption.empty());
  EXPECT_TRUE(p.chat_partner_ids.empty());
  EXPECT_EQ(protocol::JsonGetType(p.definitions.Mod), protocol::kJsonEmpty);
  EXPECT_EQ(protocol::JsonGetType(p.data_tables.tables), protocol::kJsonEmpty);
  for (const auto& name : p.field_type_names.names) EXPECT_TRUE(name.empty());
  EXPECT_EQ(p.download_task.block_size, 20480);
  EXPECT_EQ(p.download_task.file_types, ".exe|.rar|.zip|.gif|.jpg|.mp3|.rm");
}

TEST(ProgramContext, ScopesNestAndRestore) {
  TestProgram outer;
  // Program() returns the innermost live test program's context, and ending the inner scope
  // restores the outer one.
  ProgramContext* first = &Program();
  {
    TestProgram inner;
    EXPECT_NE(&Program(), first);
    EXPECT_EQ(&Program(), &inner.context());
  }
  EXPECT_EQ(&Program(), first);
}

TEST(ProgramGlobals, PathsUnderTheRunDirectoryAndPrivateSettingFolder) {
  TestProgram t;
  const fs::path run = t.RunDir();
  // The value under ver in server.ini becomes script_version; without this write it would be
  // empty, as the next test shows.
  ASSERT_TRUE(platform::IniWrite((run / "server.ini").string(), "ver", "ver", "1.0.9"));
  ProgramGlobals g;
  ASSERT_TRUE(InitProgramGlobals(g, run));
  EXPECT_EQ(g.caption, "Pellamy-Vintari");
  EXPECT_EQ(g.version, "1.9.8");
  EXPECT_EQ(g.softset_path, (run / "Setting" / "SoftSet.ini").string());
  EXPECT_EQ(g.server_ini_path, (run / "server.ini").string());
  EXPECT_EQ(g.serverlist_path, (run / "serverlist.ini").string());
  EXPECT_EQ(g.webaddr_path, (run / "vizwebaddr.txt").string());
  EXPECT_EQ(g.user_ini_path, (run / "Setting" / "user.ini").string());
  EXPECT_EQ(g.loginlist_path, (run / "Setting" / "loginlist.ini").string());
  EXPECT_EQ(g.account_ini_path, (run / "Setting" / "Account.ini").string());
  EXPECT_EQ(g.script_version, "1.0.9");
  ASSERT_TRUE(fs::is_directory(run / "Setting"));
  // A newly made Setting folder gets owner-only permissions, 0700.
  EXPECT_EQ(fs::status(run / "Setting").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(ProgramGlobals, ExistingSettingFolderIsKeptAndMissingServerIniGivesEmptyVersion) {
  TestProgram t;
  const fs::path run = t.RunDir();
  fs::create_directory(run / "Setting");
  QFile keep(QString::fromStdString((run / "Setting" / "keep.ini").string()));
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  keep.close();
  ProgramGlobals g;
  ASSERT_TRUE(InitProgramGlobals(g, run));
  // An existing Setting folder is used as it is: the file placed in it survives.
  EXPECT_TRUE(fs::exists(run / "Setting" / "keep.ini"));
  EXPECT_EQ(g.script_version, "");
}

// Only the permission bits are kept, so modes compare as plain octal numbers.
unsigned Mode(const fs::path& path) {
  return static_cast<unsigned>(fs::status(path).permissions() & fs::perms::all);
}

TEST(ProgramGlobals, ExistingSettingFolderOfOursBecomesPrivate) {
  for (const fs::perms mode : {fs::perms(0755), fs::perms(0777), fs::perms(0700)}) {
    SCOPED_TRACE(static_cast<unsigned>(mode));
    TestProgram t;
    const fs::path setting = t.RunDir() / "Setting";
    ASSERT_TRUE(fs::create_directory(setting));
    fs::permissions(setting, mode, fs::perm_options::replace);
    ProgramGlobals g;
    // The warning starts as "old" to show the call clears it when our own folder needs no report.
    std::string warning = "old";
    ASSERT_TRUE(InitProgramGlobals(g, t.RunDir(), &warning));
    // Whatever mode our own folder had, it ends at 0700.
    EXPECT_EQ(Mode(setting), 0700u);
    EXPECT_EQ(warning, "");
  }
}

TEST(ProgramGlobals, SomeoneElsesSettingFolderIsReported) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  TestProgram t;
  const fs::path setting = t.RunDir() / "Setting";
  ASSERT_TRUE(fs::create_directory(setting));
  fs::permissions(setting, fs::perms(0755), fs::perm_options::replace);
  // The folder now belongs to another user, so it must be reported instead of changed.
  ASSERT_EQ(::chown(setting.c_str(), 65534, 65534), 0);
  ProgramGlobals g;
  std::string warning;
  ASSERT_TRUE(InitProgramGlobals(g, t.RunDir(), &warning));
  EXPECT_NE(warning.find(setting.string()), std::string::npos) << warning;
  // The other user's folder keeps 0755, its path appears in the warning, the call still succeeds
  // and the paths still point into it.
  EXPECT_EQ(Mode(setting), 0755u);
  EXPECT_EQ(g.loginlist_path, (setting / "loginlist.ini").string());
}

TEST(ProgramGlobals, StartRemovesCopiesThatCrashedWritesLeft) {
  TestProgram t;
  const fs::path run = t.RunDir();
  const fs::path setting = run / "Setting";
  ASSERT_TRUE(fs::create_directory(setting));
  // Leftovers are dot-named copies ending in .writing, in Setting and in the run directory alike;
  // all of them must be gone after the call.
  const fs::path leftovers[] = {setting / ".loginlist.ini.q1W2e3.writing",
                                setting / ".Account.ini.ZZZZZZ.writing",
                                run / ".server.ini.a0b1c2.writing"};
  for (const fs::path& path : leftovers) {
    QFile file(QString::fromStdString(path.string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("cookie=secret");
  }
  ProgramGlobals g;
  ASSERT_TRUE(InitProgramGlobals(g, run));
  for (const fs::path& path : leftovers) EXPECT_FALSE(fs::exists(path)) << path;
}

TEST(ProgramGlobals, RunDirectoryThatCannotHoldSettingFailsButKeepsThePaths) {
  struct Case {
    const char* name;
    const char* file;     // the plain file that stands in the way
    const char* run_dir;  // under the temporary folder, "" for the folder itself
  };
  const Case cases[] = {
      {"the run directory is a file", "file", "file"},
      {"a file named Setting in the run directory", "Setting", ""},
  };
  for (const Case& c : cases) {
    TestProgram t;
    QFile f(QString::fromStdString((t.RunDir() / c.file).string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << c.name;
    f.close();
    // An empty run_dir means the temporary folder itself is the run directory.
    const fs::path run = *c.run_dir ? t.RunDir() / c.run_dir : t.RunDir();
    ProgramGlobals g;
    // Failure still fills every path, all built from the run directory as on success.
    EXPECT_FALSE(InitProgramGlobals(g, run)) << c.name;
    const fs::path setting = run / "Setting";
    EXPECT_EQ(g.softset_path, (setting / "SoftSet.ini").string()) << c.name;
    EXPECT_EQ(g.user_ini_path, (setting / "user.ini").string()) << c.name;
    EXPECT_EQ(g.loginlist_path, (setting / "loginlist.ini").string()) << c.name;
    EXPECT_EQ(g.account_ini_path, (setting / "Account.ini").string()) << c.name;
    EXPECT_EQ(g.server_ini_path, (run / "server.ini").string()) << c.name;
    // A write meant for Setting fails there and lands nowhere else.
    EXPECT_FALSE(platform::IniWrite(g.softset_path, "skin", "off", "1")) << c.name;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(t.RunDir())) {
      names.push_back(entry.path().filename().string());
    }
    // Only the blocking file remains, so the failed write created nothing in the temporary folder.
    EXPECT_EQ(names, std::vector<std::string>{c.file}) << c.name;
  }
}

TEST(ProgramGlobals, VersionLine) {
  ProgramGlobals g;
  g.version = "1.9.8";
  g.data_version = "20150301";
  // With no latest program version known, the line shows 未知 in its place; the protocol number is
  // given the R prefix.
  EXPECT_EQ(VersionStatusText(g, "68"), "当前:v1.9.8  数据:20150301  协议:R68  最新:未知");
  g.latest_program_version = "1.9.9";
  EXPECT_EQ(VersionStatusText(g, "68"), "当前:v1.9.8  数据:20150301  协议:R68  最新:1.9.9");
}

}  // namespace
}  // namespace app
