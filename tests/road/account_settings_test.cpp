/*
 * Checks LoadAccountSettings, which reads an account's ini file into the session's SettingsRecord
 * and into the program globals. The SettingsFile fixture sets up the globals and points the
 * session at Setting/JB_S12_10086.ini under the run directory. Put writes entries before the load.
 * Keys the file lacks take the table defaults, even where the record held other values before. A
 * missing file or an empty path gives all defaults and creates no file.
 */
#include "road/account_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "session/settings_access.h"
#include "support/test_program.h"

namespace session {
namespace {

// Owns the test program and the settings path. Put writes straight to the file that
// LoadAccountSettings will read.
struct SettingsFile {
  SettingsFile() {
    app::InitProgramGlobals(t.context().globals, t.RunDir());
    path = t.RunDir() / "Setting" / "JB_S12_10086.ini";
    Session().settings.settings_path = path.string();
  }
  GameSession& Session() { return *t.context().session; }
  void Put(const char* section, const char* key, const char* value) {
    platform::IniWrite(path, section, key, value);
  }

  testing_support::TestProgram t;
  std::filesystem::path path;
};

TEST(AccountSettings, FileValuesOverTheTableDefaults) {
  SettingsFile f;
  f.Put("基本设置", "自动重连", "真");
  // The leading space and the trailing unit text are dropped, leaving 5.
  f.Put("基本设置", "重连间隔", " 5分钟");
  f.Put("基本设置", "自动日常奖励", "1");  // only "真" is true
  // The trailing comma adds no element, so the list reads as {3, 17}.
  f.Put("基本设置", "强化装备列表", "3,17,");
  // Only the flag with suffix 2 is written. Flag 1 keeps its default, which reads as true.
  f.Put("基本设置", "配合升级_2", "假");
  f.Put("热键", "KEY", "3");
  f.Put("热键", "图标", "真");
  f.Put("关机", "自动关软件", "真");
  // Goes to globals.shutdown_time. The shutdown switch itself is absent, so auto_shutdown reads as
  // 0 while auto_exit is 1.
  f.Put("关机", "关机时间", "23");
  f.Put("关机", "关机强制", "真");
  // What the previous account left must not survive.
  SetSettingInt(f.Session().settings, "战斗速度", 6);

  LoadAccountSettings(f.Session());

  const SettingsRecord& r = f.Session().settings;
  EXPECT_TRUE(SettingBool(r, "自动重连"));
  EXPECT_EQ(SettingInt(r, "重连间隔"), 5);
  EXPECT_FALSE(SettingBool(r, "自动日常奖励"));
  EXPECT_EQ(SettingIntList(r, "强化装备列表"), (std::vector<int32_t>{3, 17}));
  EXPECT_TRUE(SettingFlag(r, "配合升级_", 1));
  EXPECT_FALSE(SettingFlag(r, "配合升级_", 2));
  EXPECT_EQ(SettingInt(r, "战斗速度"), 2);  // the table's default
  EXPECT_EQ(SettingInt(r, "重连次数"), -1);
  EXPECT_EQ(r.hotkey, 3);
  EXPECT_TRUE(r.hotkey_no_tray_icon);
  EXPECT_EQ(r.settings_path, f.path.string());
  const app::ProgramGlobals& g = f.t.context().globals;
  EXPECT_EQ(g.auto_exit, 1);
  EXPECT_EQ(g.auto_shutdown, 0);
  EXPECT_EQ(g.shutdown_time, 23);
  EXPECT_EQ(g.shutdown_forced, 1);
}

TEST(AccountSettings, MissingFileOrNoPathReadsTheDefaults) {
  // Runs once with a path to a file that does not exist and once with an empty path.
  for (const bool with_path : {true, false}) {
    SettingsFile f;
    if (!with_path) f.Session().settings.settings_path.clear();
    // Sets values that differ from the defaults first, so the test can see the load reset them.
    SetSettingBool(f.Session().settings, "自动重连", true);
    f.t.context().globals.auto_shutdown = 1;
    LoadAccountSettings(f.Session());
    const SettingsRecord& r = f.Session().settings;
    EXPECT_FALSE(SettingBool(r, "自动重连")) << with_path;
    EXPECT_TRUE(SettingBool(r, "自动日常奖励")) << with_path;
    EXPECT_EQ(SettingInt(r, "守护圣地延时"), 3) << with_path;
    EXPECT_EQ(protocol::JsonGetType(SettingJson(r, "战术设置")), protocol::kJsonObject)
        << with_path;
    EXPECT_EQ(f.t.context().globals.auto_shutdown, 0) << with_path;
    // Reading never creates the file.
    EXPECT_FALSE(std::filesystem::exists(f.path)) << with_path;
  }
}

}  // namespace
}  // namespace session
