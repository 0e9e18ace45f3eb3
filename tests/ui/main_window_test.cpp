/*
 * Builds a real MainWindow beside a TestProgram and a recording WindowUi. OnMainWindowCreated then
 * runs the start-up: caption, version line, the setting folder and default files, the skin, the
 * timers and the removal of older executables. Message boxes land in qt_ui.boxes as "title|text",
 * and log lines reach the window's log box once it is registered with qt_ui. Several tests run the
 * start-up twice on one window, to show what a second start keeps. The remaining tests feed
 * start-up, timer and UI-service calls, then read the widgets, the timers and the files on disk.
 */
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/log_writer.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/text_encoding.h"
#include "support/test_program.h"
#include "ui/qt_ui_services.h"
#include "ui/skin.h"
#include "ui/startup_files.h"
#include "ui/window_fixture.h"

namespace ui {
namespace {

// Members are built in order, so the UI service is installed before the window exists and the
// window is destroyed before the service goes away.
struct WindowFixture : ::testing::Test {
  testing_support::TestProgram program;
  WindowUi qt_ui;
  // Installs qt_ui as the UI service for the fixture's lifetime, with the other slot left empty.
  platform::ScopedServices services{{nullptr, &qt_ui}};
  MainWindow window;

  // Registers the log box so that log lines written by the program appear in this window.
  WindowFixture() { qt_ui.SetBox(platform::RichTextBox::Log, window.LogBox()); }
};

TEST_F(WindowFixture, StartUpSetsCaptionVersionLineAndSettingFolder) {
  OnMainWindowCreated(window);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Pellamy-Vintari"));
  // The carried version is read into the globals during start-up.
  EXPECT_EQ(program.context().globals.version, "1.9.8");
  // The carried protocol definition is loaded and named in the version line.
  EXPECT_EQ(window.VersionLine()->text(),
            QStringLiteral("当前:v1.9.8  数据:  协议:R68  最新:未知"));
  EXPECT_TRUE(std::filesystem::is_directory(program.RunDir() / "Setting"));
  // No game data beside the program: both loads of the start-up tell the user.
  ASSERT_EQ(qt_ui.boxes.size(), 2u);
  for (const auto& box : qt_ui.boxes) EXPECT_EQ(box.substr(0, box.find('|')), "悲剧");
}

TEST_F(WindowFixture, SecondTickCountsTheSessionDown) {
  OnMainWindowCreated(window);
  session::GameSession& s = *program.context().session;
  s.timers.pass_countdown = 10;
  // Three seconds of the test clock run the one-second tick three times: the countdown goes from
  // 10 to 7 and the timer keeps running.
  program.clock.Advance(3000);
  EXPECT_EQ(s.timers.pass_countdown, 7);
  EXPECT_TRUE(window.RunSecondTimer().IsActive());
}

TEST_F(WindowFixture, VersionLineFollowsANewDefinition) {
  OnMainWindowCreated(window);
  program.context().definitions.ver2 = "70";
  // The refresh reaches only a window registered with the UI service.
  qt_ui.SetMainWindow(&window);
  platform::Ui().RefreshPanel(platform::Panel::VersionStatus);
  EXPECT_TRUE(window.VersionLine()->text().contains(QStringLiteral("协议:R70")));
}

TEST_F(WindowFixture, ControlsCarryTheirNames) {
  for (const char* name : {"日志框",
                           "清除按钮",
                           "日志标签",
                           "状态条1",
                           "日志分组框",
                           "标签11",
                           "广告外形框",
                           "广告超文本框",
                           "热键标签",
                           "公告框",
                           "高级选择夹1",
                           "分组框13",
                           "测试按钮",
                           "聊天室按钮",
                           "皮肤按钮",
                           "属性标签",
                           "标签1",
                           "体力画板",
                           "经验画板",
                           "信息标签",
                           "魂侍画板",
                           "强化时间_列表框",
                           "练功时间",
                           "体力时间",
                           "扫荡时间",
                           "比武时间",
                           "斩妖时间",
                           "护送时间",
                           "拦截时间",
                           "挂机时间",
                           "日常悬赏时间",
                           "黑市刷新时间",
                           "下次守护时间",
                           "下次多人时间",
                           "伙伴_列表框",
                           "人物刷新按钮",
                           "人物刷新选中按钮",
                           "队友刷新按钮",
                           "队友刷新按钮1",
                           "背包_列表框",
                           "仓库_列表框",
                           "背包画板",
                           "仓库画板",
                           "物品刷新按钮",
                           "物品左移按钮",
                           "物品右移按钮",
                           "物品开包按钮",
                           "物品出售按钮",
                           "物品丢弃按钮",
                           "物品帮助标签",
                           "黑市_列表框",
                           "黑市刷新按钮",
                           "黑市购买按钮",
                           "强化刷新按钮",
                           "强化选中按钮",
                           "强化_全选按钮",
                           "英雄装备_列表框",
                           "英雄装备刷新按钮",
                           "武学刷新按钮",
                           "配合刷新按钮",
                           "清空战败记录按钮",
                           "布阵分组框",
                           "分组框4",
                           "保存战术按钮",
                           "当前布阵按钮",
                           "标签33",
                           "设置_阵型伙伴框6",
                           "设置_支援伙伴框3",
                           "设置_助阵伙伴框3",
                           "设置_布阵战术框",
                           "设置_支援战术框",
                           "设置_跨服战场矿点框",
                           "设置_跨服战场主动PK框",
                           "载入脚本按钮",
                           "速度提示标签",
                           "培养_开始按钮",
                           "培养_伙伴框",
                           "培养_费用框",
                           "培养_气血框",
                           "培养_骨络框",
                           "培养_经脉框",
                           "拔剑_开始按钮",
                           "拔剑_费用框",
                           "拔剑_品质框",
                           "拔剑_不升金色框",
                           "拔剑_方式框"}) {
    // Controls are found by object name, which the window must set on each.
    EXPECT_NE(window.findChild<QWidget*>(QString::fromUtf8(name)), nullptr) << name;
  }
  auto* clear = window.findChild<QPushButton*>(QStringLiteral("清除按钮"));
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(clear->text(), QStringLiteral("清除日志"));
}

TEST_F(WindowFixture, LogLinesLandInTheBoxInColourAndClearEmptiesIt) {
  app::LogLine(*program.context().session, "[错误]", "掉线了,真");
  app::LogLine(*program.context().session, "[黑市]", "买入");
  QTextEdit* box = window.LogBox();
  const QString text = box->toPlainText();
  // The line break is stored as a bare LF; no CR reaches the box.
  EXPECT_TRUE(text.contains(QStringLiteral("=>[错误]掉线了,真\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("=>[黑市]买入"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QLatin1Char('\r')));

  // The error text is red, its time stamp grey.
  const QTextBlock first = box->document()->firstBlock();
  QColor stamp_colour, tag_colour;
  for (auto it = first.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    if (fragment.text().contains(QStringLiteral("=>")))
      stamp_colour = fragment.charFormat().foreground().color();
    if (fragment.text().contains(QStringLiteral("[错误]")))
      tag_colour = fragment.charFormat().foreground().color();
  }
  // The colours are read from the fragments of the first line's block.
  EXPECT_EQ(stamp_colour, QColor(0x60, 0x60, 0x60));
  EXPECT_EQ(tag_colour, QColor(0xFF, 0x00, 0x00));

  window.findChild<QPushButton*>(QStringLiteral("清除按钮"))->click();
  EXPECT_TRUE(box->toPlainText().isEmpty());
}

TEST_F(WindowFixture, ServerTextIsShownAsPlainTextNeverMarkup) {
  app::LogLine(*program.context().session, "[通知]", "<b>玩家</b><img src=x>&amp;");
  // The text is kept literally, so tags and entities show as typed.
  EXPECT_TRUE(
      window.LogBox()->toPlainText().contains(QStringLiteral("[通知]<b>玩家</b><img src=x>&amp;")));
}

TEST_F(WindowFixture, LogLabelShowsTheServersNamesAsPlainText) {
  qt_ui.SetMainWindow(&window);
  const std::string caption = "S12.<h1>大</h1><img src=x>";
  qt_ui.SetLogLabel(caption);
  QLabel* label = window.LogLabel();
  EXPECT_EQ(label->text().toStdString(), caption);
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  // Drawn as one line of text: no heading, no picture.
  QLabel plain;
  plain.setFont(label->font());
  plain.setTextFormat(Qt::PlainText);
  plain.setText(label->text());
  // A label drawn as plain text has the same size hint, which shows no markup was rendered.
  EXPECT_EQ(label->sizeHint(), plain.sizeHint());
}

TEST_F(WindowFixture, SettingFolderThatCannotBeMadeIsToldAndNothingIsWrittenElsewhere) {
  const std::filesystem::path run = program.RunDir();
  // A file at the folder's path keeps the Setting folder from being made.
  ASSERT_TRUE(platform::WriteFileAtomically(run / "Setting", "not a folder"));
  OnMainWindowCreated(window);
  const std::string folder = (run / "Setting").string();
  ASSERT_FALSE(qt_ui.boxes.empty());
  EXPECT_EQ(qt_ui.boxes[0],
            "提示|无法创建设置目录！\r\n" + folder + "\r\n\r\n设置和登录记录都不能保存。");
  EXPECT_TRUE(window.LogBox()->toPlainText().contains(
      QString::fromStdString("[错误]无法创建设置目录 " + folder + "，设置和登录记录都不能保存")));
  // The paths stay where they belong, so reads and writes fail there.
  const app::ProgramGlobals& g = program.context().globals;
  // The setting paths stay under the folder that failed, so their reads and writes fail there
  // instead of landing elsewhere.
  EXPECT_EQ(g.softset_path, folder + "/SoftSet.ini");
  EXPECT_EQ(g.user_ini_path, folder + "/user.ini");
  EXPECT_EQ(g.loginlist_path, folder + "/loginlist.ini");
  EXPECT_EQ(g.account_ini_path, folder + "/Account.ini");
  // The skin button writes a setting, and that write must not create any file.
  window.SkinButton()->click();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(run)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // Only the start-up's default files and the blocking file are present.
  EXPECT_EQ(names,
            (std::vector<std::string>{"Setting", "server.ini", "serverlist.ini", "帮助.txt"}));
  // The blocking file keeps its own bytes.
  EXPECT_EQ(platform::ReadFileBytes(run / "Setting").value_or(std::vector<uint8_t>{}).size(),
            std::string("not a folder").size());
}

TEST_F(WindowFixture, TabsAndTimersAsTheWindowOpens) {
  const QStringList titles = {"时间信息",  "伙伴信息",  "背包信息", "基础功能",
                              "基础功能2", "基础功能3", "装备强化", "定时活动",
                              "其他设置",  "帮派活动",  "战术设置"};
  // Eleven tabs, checked by title in order.
  ASSERT_EQ(window.Tabs()->count(), titles.size());
  for (int i = 0; i < titles.size(); ++i) EXPECT_EQ(window.Tabs()->tabText(i), titles[i]);
  EXPECT_EQ(window.size(), QSize(926, 680));
  OnMainWindowCreated(window);
  // Periods are in milliseconds: one second, two minutes and five minutes.
  EXPECT_EQ(window.RunSecondTimer().Period(), 1000);
  EXPECT_EQ(window.AutoPlayTimer().Period(), 120000);
  EXPECT_EQ(window.FiveMinuteTimer().Period(), 300000);
  EXPECT_TRUE(window.AutoPlayTimer().IsActive());
  EXPECT_TRUE(window.FiveMinuteTimer().IsActive());
  // No ad texts: the ad frame stays hidden and its scroller off.
  EXPECT_FALSE(window.AdScrollTimer().IsActive());
  EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("广告外形框"))->isHidden());
}

// Reads a file's raw bytes into a string for byte-exact comparison.
std::string FileBytes(const std::filesystem::path& path) {
  std::string bytes;
  platform::ReadFileBytes(path, bytes);
  return bytes;
}

TEST_F(WindowFixture, FirstRunWritesTheDefaultFilesAndASecondKeepsTheUsersEdits) {
  const std::filesystem::path dir = program.RunDir();
  OnMainWindowCreated(window);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "Setting"));
  for (const char* name : {"server.ini", "serverlist.ini", "帮助.txt"}) {
    const std::string bytes = FileBytes(dir / name);
    ASSERT_FALSE(bytes.empty()) << name;
    // GBK with CR LF: every LF has its CR, and the text reads back as the carried one.
    size_t lf = 0, crlf = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] != '\n') continue;
      ++lf;
      if (i > 0 && bytes[i - 1] == '\r') ++crlf;
    }
    EXPECT_EQ(lf, crlf) << name;
    std::string text = platform::GbkToUtf8(bytes);
    // CRs are removed before comparing, since the carried text uses bare LFs.
    std::erase(text, '\r');
    EXPECT_EQ(text, DefaultFileText(name)) << name;
  }
  EXPECT_EQ(platform::IniRead(dir / "server.ini", "ver", "ver"), "1.0.9");
  EXPECT_EQ(platform::IniRead(dir / "serverlist.ini", "ver", "ver"), "1.0.7");
  EXPECT_EQ(program.context().globals.script_version, "1.0.9");
  EXPECT_EQ(program.context().globals.game_id, "viz");
  EXPECT_TRUE(window.VersionLine()->text().endsWith(QStringLiteral("  最新:未知")));

  // User edits to each default file, which a second start-up must keep.
  platform::IniWrite(dir / "server.ini", "ver", "ver", "2.0.0");
  platform::IniWrite(dir / "serverlist.ini", "示例平台-区号", "4", "10009");
  const std::string manual = "自己的说明\r\n";
  platform::WriteFileAtomically(dir / "帮助.txt", manual);
  OnMainWindowCreated(window);
  EXPECT_EQ(platform::IniRead(dir / "server.ini", "ver", "ver"), "2.0.0");
  EXPECT_EQ(program.context().globals.script_version, "2.0.0");
  EXPECT_EQ(platform::IniRead(dir / "serverlist.ini", "示例平台-区号", "4"), "10009");
  EXPECT_EQ(FileBytes(dir / "帮助.txt"), manual);
}

TEST_F(WindowFixture, SkinFollowsSoftSetAndTheButtonTogglesIt) {
  const std::filesystem::path softset = program.RunDir() / "Setting" / "SoftSet.ini";
  OnMainWindowCreated(window);  // no SoftSet.ini: the skin is on
  QPushButton* button = window.SkinButton();
  EXPECT_EQ(button->text(), QStringLiteral("卸载皮肤"));
  EXPECT_TRUE(IsSkinAttached());
  EXPECT_FALSE(qApp->styleSheet().isEmpty());

  button->click();
  EXPECT_EQ(button->text(), QStringLiteral("加载皮肤"));
  EXPECT_FALSE(IsSkinAttached());
  EXPECT_TRUE(qApp->styleSheet().isEmpty());
  // Unloading stores off=1 in the skin section, and loading stores 0.
  EXPECT_EQ(platform::IniRead(softset, "skin", "off"), "1");

  button->click();
  EXPECT_EQ(button->text(), QStringLiteral("卸载皮肤"));
  EXPECT_TRUE(IsSkinAttached());
  EXPECT_EQ(platform::IniRead(softset, "skin", "off"), "0");

  // Taken off, it stays off at the next start.
  button->click();
  // At the next start the stored off=1 keeps the skin off.
  OnMainWindowCreated(window);
  EXPECT_EQ(button->text(), QStringLiteral("加载皮肤"));
  EXPECT_FALSE(IsSkinAttached());
}

TEST(OldProgramFiles, OnlyOlderVersionsOfOurOwnProgramGo) {
  QTemporaryDir dir;
  const std::filesystem::path run = dir.path().toStdString();
  // Each file name is paired with whether it must be deleted. The bare name and versioned names
  // other than the running one go; the log, the notes, other programs and the settings stay.
  const std::vector<std::pair<std::string, bool>> files = {
      {"pellamy-vintari", true},      {"pellamy-vintari-1.9.7", true},
      {"pellamy-vintari-2", true},    {"pellamy-vintari-1.9.8", false},  // running
      {"pellamy-vintari.log", false}, {"pellamy-vintari-notes", false},
      {"other-program-1.0", false},   {"server.ini", false},
  };
  for (const auto& [name, gone] : files) platform::WriteFileAtomically(run / name, "x");
  // A folder with a matching name is never removed.
  std::filesystem::create_directory(run / "pellamy-vintari-1.0");  // a folder stays
  // Returns the number removed, the three files marked true.
  EXPECT_EQ(DeleteOldExecutables(run, "pellamy-vintari-1.9.8"), 3);
  for (const auto& [name, gone] : files) {
    EXPECT_EQ(std::filesystem::exists(run / name), !gone) << name;
  }
  EXPECT_TRUE(std::filesystem::is_directory(run / "pellamy-vintari-1.0"));
}

TEST_F(WindowFixture, OldProgramFilesGoOnlyWhenSoftSetAsks) {
  const std::filesystem::path dir = program.RunDir();
  platform::WriteFileAtomically(dir / "pellamy-vintari-1.0", "x");
  // Without DelOldFile/Open set to Yes in SoftSet, start-up deletes nothing.
  OnMainWindowCreated(window);
  EXPECT_TRUE(std::filesystem::exists(dir / "pellamy-vintari-1.0"));
  platform::IniWrite(dir / "Setting" / "SoftSet.ini", "DelOldFile", "Open", "Yes");
  OnMainWindowCreated(window);
  EXPECT_FALSE(std::filesystem::exists(dir / "pellamy-vintari-1.0"));
}

TEST_F(WindowFixture, AdScrollerCyclesItsTexts) {
  OnMainWindowCreated(window);
  program.context().globals.ad_texts = {"第一条"};
  ShowVersionStatus(window);
  auto* frame = window.findChild<QWidget*>(QStringLiteral("广告外形框"));
  auto* text = window.findChild<QLabel*>(QStringLiteral("广告超文本框"));
  EXPECT_FALSE(frame->isHidden());
  // While moving, the scroller ticks every 10 ms.
  EXPECT_EQ(window.AdScrollTimer().Period(), 10);
  // Out at the top, the text comes in again from below, then rests 10 s at the top.
  int events = 0;
  // Ticks until the text's top sits 2 pixels above the frame's bottom, just below view. The tick
  // count bounds each loop if that position never comes.
  while (text->y() + text->height() != frame->height() - 2 + text->height() && events < 1000) {
    OnAdScrollTimer(window);
    ++events;
  }
  EXPECT_EQ(text->text(), QStringLiteral("第一条"));
  // Wrapping round below the frame moves to the next text, index 1.
  EXPECT_EQ(window.AdIndex(), 1);
  while (text->y() != 2 && events < 2000) {
    OnAdScrollTimer(window);
    ++events;
  }
  // Resting at the top switches the timer to 10 seconds.
  EXPECT_EQ(window.AdScrollTimer().Period(), 10000);
  while (text->y() != frame->height() - 2 && events < 4000) {
    OnAdScrollTimer(window);
    ++events;
  }
  // With one text the index stays 1 after the next wrap, and the same text shows.
  EXPECT_EQ(window.AdIndex(), 1);  // one text: the same one again
  EXPECT_EQ(text->text(), QStringLiteral("第一条"));
}

}  // namespace
}  // namespace ui
