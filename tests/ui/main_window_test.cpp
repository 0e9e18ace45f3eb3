#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextEdit>
#include <filesystem>

#include "app/log_writer.h"
#include "support/test_program.h"
#include "ui/qt_ui_services.h"

namespace ui {
namespace {

// The real window services, with message boxes recorded instead of shown.
struct WindowUi final : QtUiServices {
  void ShowMessageBox(std::string_view title, std::string_view text,
                      platform::MessageIcon = platform::MessageIcon::Information) override {
    boxes.emplace_back(std::string(title) + "|" + std::string(text));
  }
  std::vector<std::string> boxes;
};

struct WindowFixture : ::testing::Test {
  testing_support::TestProgram program;
  WindowUi qt_ui;
  platform::ScopedServices services{{nullptr, &qt_ui}};
  MainWindow window;

  WindowFixture() { qt_ui.SetBox(platform::RichTextBox::Log, window.LogBox()); }
};

TEST_F(WindowFixture, StartUpSetsCaptionVersionLineAndSettingFolder) {
  OnMainWindowCreated(window);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Pellamy-Vintari"));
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
  program.clock.Advance(3000);
  EXPECT_EQ(s.timers.pass_countdown, 7);
  EXPECT_TRUE(window.RunSecondTimer().IsActive());
}

TEST_F(WindowFixture, VersionLineFollowsANewDefinition) {
  OnMainWindowCreated(window);
  program.context().definitions.ver2 = "70";
  qt_ui.SetMainWindow(&window);
  platform::Ui().RefreshPanel(platform::Panel::VersionStatus);
  EXPECT_TRUE(window.VersionLine()->text().contains(QStringLiteral("协议:R70")));
}

TEST_F(WindowFixture, ControlsCarryTheirNames) {
  for (const char* name : {"日志框", "清除按钮", "日志标签", "状态条1", "日志分组框"}) {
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
  EXPECT_EQ(stamp_colour, QColor(0x60, 0x60, 0x60));
  EXPECT_EQ(tag_colour, QColor(0xFF, 0x00, 0x00));

  window.findChild<QPushButton*>(QStringLiteral("清除按钮"))->click();
  EXPECT_TRUE(box->toPlainText().isEmpty());
}

TEST_F(WindowFixture, ServerTextIsShownAsPlainTextNeverMarkup) {
  app::LogLine(*program.context().session, "[通知]", "<b>玩家</b><img src=x>&amp;");
  EXPECT_TRUE(
      window.LogBox()->toPlainText().contains(QStringLiteral("[通知]<b>玩家</b><img src=x>&amp;")));
}

}  // namespace
}  // namespace ui
