// The chat room and the boss-key window open at their own sizes with everything readable,
// in either skin state, and wear the skin; password boxes mask with "*" under the skin.
// With PV_PANEL_SHOTS set to a folder, each window is also saved there as a picture.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>

#include "app/program_globals.h"
#include "readable_checks.h"
#include "ui/boss_key.h"
#include "ui/chat_room.h"
#include "ui/game_login_window.h"
#include "ui/program_font.h"
#include "ui/skin.h"
#include "window_fixture.h"

namespace ui {
namespace {

void Pump() {
  for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
}

// The skin's window background.
const QColor kSkinBackground(0xee, 0xf3, 0xf8);

struct SkinState {
  explicit SkinState(bool on) {
    if (on) {
      AttachSkin();
    } else {
      DetachSkin();
    }
  }
  ~SkinState() { DetachSkin(); }
};

TEST(WindowSize, ChatRoomAndBossKeyWindowOpenAtTheirOwnSizeAndReadable) {
  struct Case {
    const char* title;
    QSize size;
    std::function<QWidget*()> open;
  };
  // The windows open from the main window, which sets the program's font.
  WindowProgram p;
  p.Session().player.nickname = "阿青";
  const Case cases[] = {
      {"聊天室",
       {466, 432},
       [] {
         OpenChatRoom();
         // A private partner with a long nickname, as the chat handler adds one.
         CurrentChatRoom()->CategoryBox()->addItem(QStringLiteral("逍遥剑客独孤求败无敌"), 1);
         return CurrentChatRoom();
       }},
      {"设置老板键",
       {324, 276},
       [&p] {
         OpenBossKeyWindow(&p.window);
         return CurrentBossKeyWindow();
       }},
  };
  for (const bool skin : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.title) + (skin ? " with the skin" : " without the skin"));
      SkinState state(skin);
      std::unique_ptr<QWidget> window(c.open());
      ASSERT_NE(window, nullptr);
      Pump();
      EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.title));
      EXPECT_EQ(window->size(), c.size);
      ExpectControlsReadable(*window);
      if (skin) {
        EXPECT_EQ(window->grab().toImage().pixelColor(2, 2), kSkinBackground);
      }
      const QString folder = qEnvironmentVariable("PV_PANEL_SHOTS");
      if (!folder.isEmpty()) {
        window->grab().save(QDir(folder).filePath(
            QStringLiteral("%1-%2.png").arg(QString::fromUtf8(c.title), skin ? "skin" : "plain")));
      }
    }
  }
}

TEST(WindowSize, ChatRoomTextBoxTakesTheRowBesideTheSendButton) {
  WindowProgram p;
  OpenChatRoom();
  std::unique_ptr<ChatRoomWindow> room(CurrentChatRoom());
  Pump();
  const QPushButton* send = room->SendButton();
  EXPECT_LE(send->width(), send->sizeHint().width());
  EXPECT_GT(room->TextBox()->width(), room->width() / 2);
  EXPECT_EQ(room->TextBox()->y(), send->y());
}

TEST(WindowSize, TextsTakeOneChineseFontAlsoWhereTheyNameTheWindowsFont) {
  WindowProgram p;
  const QString family = ChineseFontFamily();
  ASSERT_FALSE(family.isEmpty());
  EXPECT_EQ(QFontInfo(QApplication::font()).family(), family);
  // The log's and the chat room's runs ask for 宋体.
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("宋体"))).family(), family);
}

TEST(WindowSize, PasswordBoxesMaskWithAsterisksInEitherSkinState) {
  for (const bool skin : {false, true}) {
    SCOPED_TRACE(skin ? "with the skin" : "without the skin");
    WindowProgram p;
    app::InitProgramGlobals(p.program.context().globals, p.program.RunDir());
    SkinState state(skin);
    ShowGameLoginWindow(p.window);
    auto* password = CurrentGameLoginWindow()->findChild<QLineEdit*>(QStringLiteral("帐号_密码框"));
    ASSERT_NE(password, nullptr);
    password->setText(QStringLiteral("abc"));
    EXPECT_EQ(password->displayText(), QStringLiteral("***"));
    p.qt_ui.CloseGameLoginWindow();
  }
}

}  // namespace
}  // namespace ui
