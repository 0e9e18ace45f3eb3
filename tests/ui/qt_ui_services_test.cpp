/*
 * Tests the Qt message box and tray tooltip behind the platform UI services by showing real modal
 * boxes. A timer started before the blocking call polls for the active modal widget, records the
 * box's icon, title, text and buttons into a SeenBox, and accepts the box so the call returns. The
 * tests compare that record with the mapping from platform icon kinds to Qt icons, with the
 * default icon, and with the stderr copy the offscreen platform prints. A last test checks that a
 * nickname tooltip renders as the nickname's own text.
 */
#include "ui/qt_ui_services.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTextDocument>
#include <QTimer>
#include <optional>

namespace ui {
namespace {

// What the box looked like while it was up.
struct SeenBox {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title;
  QString text;
  QMessageBox::StandardButtons buttons;
};

// Shows the box through the real services, as core code calls them, and closes it as a user
// would. Without an icon the call leaves the argument out.
SeenBox ShowAndClose(std::string_view title, std::string_view text,
                     std::optional<platform::MessageIcon> icon) {
  SeenBox seen;
  QTimer closer;
  // The lambda runs inside the box's own event loop, because ShowMessageBox does not return until
  // the box closes. A tick that comes before the box is up finds no QMessageBox and does nothing.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      seen = {box->icon(), box->windowTitle(), box->text(), box->standardButtons()};
      box->accept();
    }
  });
  // The timer repeats every 10 ms, so a tick that finds no box yet is simply tried again until the
  // box appears.
  closer.start(10);
  QtUiServices services;
  // Calling through the base-class reference dispatches the way core code does. The call without
  // an icon then resolves exactly as it would for core code.
  platform::UiServices& core_side = services;
  if (icon) {
    core_side.ShowMessageBox(title, text, *icon);
  } else {
    core_side.ShowMessageBox(title, text);
  }
  // If no box ever became modal, seen keeps its defaults (NoIcon and empty strings), and every
  // expectation on it fails.
  return seen;
}

TEST(QtMessageBox, ShowsTheIconOfEachKind) {
  struct Case {
    platform::MessageIcon kind;
    QMessageBox::Icon shown;
  };
  const Case cases[] = {
      {platform::MessageIcon::Information, QMessageBox::Information},
      {platform::MessageIcon::Warning, QMessageBox::Warning},
      {platform::MessageIcon::Error, QMessageBox::Critical},
      {platform::MessageIcon::Question, QMessageBox::Question},
  };
  for (const Case& c : cases) {
    const SeenBox seen = ShowAndClose("悲剧", "sv.dll文件不见了！", c.kind);
    EXPECT_EQ(seen.icon, c.shown) << static_cast<int>(c.kind);
    EXPECT_EQ(seen.title, QStringLiteral("悲剧"));
    EXPECT_EQ(seen.text, QStringLiteral("sv.dll文件不见了！"));
    EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Checks the free mapping function against the icon the box actually showed for the same kind.
    EXPECT_EQ(ToQtIcon(c.kind), c.shown);
  }
}

TEST(QtMessageBox, WithoutAnIconArgumentShowsInformation) {
  EXPECT_EQ(ShowAndClose("提示", "保存脚本设置完成！", std::nullopt).icon,
            QMessageBox::Information);
}

TEST(QtMessageBox, OffscreenCopiesTitleAndTextToStandardError) {
  // Only the offscreen platform is expected to echo boxes to stderr, so under any other platform
  // the test stops here.
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
  testing::internal::CaptureStderr();
  ShowAndClose("悲剧", "sv.dll文件解析失败！\r\n数据不完整，请重新下载！",
               platform::MessageIcon::Error);
  const std::string err = testing::internal::GetCapturedStderr();
  // The box text's \r\n comes out as a single \n, after a tag and the title.
  EXPECT_NE(err.find("[消息框] 悲剧: sv.dll文件解析失败！\n数据不完整，请重新下载！\n"),
            std::string::npos)
      << err;
}

TEST(TrayToolTip, ANicknameIsShownAsTheTextItIs) {
  for (const char* nickname :
       {"云中鹤", "<h1>大</h1>", "<b>玩家</b><img src=x>", "a&amp;b", "&lt;i&gt;", "两  空格"}) {
    const QString tip = TrayToolTip(nickname);
    // What a tooltip draws: markup when the text looks like markup, else the text.
    QTextDocument shown;
    // For inputs such as "<h1>大</h1>" or "a&amp;b", the rendered plain text must equal the raw
    // nickname. This means markup and entities inside a nickname are never interpreted.
    if (Qt::mightBeRichText(tip)) {
      shown.setHtml(tip);
    } else {
      shown.setPlainText(tip);
    }
    EXPECT_EQ(shown.toPlainText(), QString::fromUtf8(nickname)) << nickname;
  }
}

}  // namespace
}  // namespace ui
