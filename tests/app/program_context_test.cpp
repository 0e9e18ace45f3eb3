#include "app/program_context.h"

#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>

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
  EXPECT_TRUE(fs::exists(run / "Setting" / "keep.ini"));
  EXPECT_EQ(g.script_version, "");
}

TEST(ProgramGlobals, RunDirectoryThatCannotHoldSettingFails) {
  TestProgram t;
  const fs::path blocker = t.RunDir() / "file";
  QFile f(QString::fromStdString(blocker.string()));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  ProgramGlobals g;
  EXPECT_FALSE(InitProgramGlobals(g, blocker));
}

TEST(ProgramGlobals, VersionLine) {
  ProgramGlobals g;
  g.version = "1.9.8";
  g.data_version = "20150301";
  EXPECT_EQ(VersionStatusText(g, "68"), "当前:v1.9.8  数据:20150301  协议:R68  最新:未知");
  g.latest_program_version = "1.9.9";
  EXPECT_EQ(VersionStatusText(g, "68"), "当前:v1.9.8  数据:20150301  协议:R68  最新:1.9.9");
}

}  // namespace
}  // namespace app
