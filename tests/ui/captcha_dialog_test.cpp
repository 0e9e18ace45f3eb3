/*
 * Tests the captcha window that QtUiServices opens through the platform::UiServices interface,
 * finding it as a visible top-level dialog by its title. The window is modeless and has no parent.
 * A left press on the picture calls the pressed action once the event loop runs again. Return, the
 * OK button or closing the window by hand end the wait. Opening again while the window is up keeps
 * the same window and hands the typed code only to the newest actions.
 */
#include "ui/captcha_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "login/image_convert.h"
#include "ui/qt_ui_services.h"

namespace ui {
namespace {

// The open captcha windows, found as a user would see them.
std::vector<QDialog*> CaptchaWindows() {
  // Keeps only top-level dialogs that are visible and carry the captcha title, so a closed window
  // no longer counts.
  std::vector<QDialog*> found;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(w);
    if (dialog && dialog->isVisible() && dialog->windowTitle() == QStringLiteral("请输入验证码")) {
      found.push_back(dialog);
    }
  }
  return found;
}

// The lambdas capture this, so an Actions object has to stay where it is while a window holds its
// callbacks.
struct Actions {
  int presses = 0;
  std::vector<std::string> codes;
  std::function<void()> pressed = [this] { ++presses; };
  std::function<void(const std::string&)> confirmed = [this](const std::string& code) {
    codes.push_back(code);
  };
};

TEST(CaptchaWindow, ShowsThePictureAndHandsTheTypedCodeBack) {
  QtUiServices services;
  // Calls go through the base interface, as the core code makes them.
  platform::UiServices& core_side = services;
  Actions actions;
  ASSERT_TRUE(core_side.OpenCaptchaWindow(actions.pressed, actions.confirmed));
  ASSERT_TRUE(core_side.CaptchaWindowOpen());
  const std::vector<QDialog*> windows = CaptchaWindows();
  ASSERT_EQ(windows.size(), 1u);
  QDialog* window = windows[0];
  EXPECT_FALSE(window->isModal());
  EXPECT_EQ(window->parentWidget(), nullptr);
  EXPECT_EQ(window->pos(), QPoint(50, 50));
  EXPECT_EQ(window->size(), QSize(241, 208));
  auto* picture = window->findChild<QLabel*>(QStringLiteral("验证码图片框"));
  auto* edit = window->findChild<QLineEdit*>(QStringLiteral("验证码框"));
  auto* ok = window->findChild<QPushButton*>(QStringLiteral("确定按钮"));
  ASSERT_TRUE(picture && edit && ok);
  EXPECT_EQ(picture->geometry(), QRect(24, 8, 184, 72));
  EXPECT_EQ(ok->text(), QStringLiteral("确定"));

  QImage sample(90, 30, QImage::Format_RGB32);
  sample.fill(Qt::darkGreen);
  core_side.SetCaptchaPicture(login::EncodeJpeg(sample));
  // A decodable JPEG is shown at its own 90 by 30 size, not stretched to the 184 by 72 label.
  EXPECT_EQ(picture->pixmap().size(), QSize(90, 30));
  // Bytes that do not decode clear the picture instead of keeping the old one.
  core_side.SetCaptchaPicture({0xFF, 0xD8, 0xFF, 0x00});
  EXPECT_TRUE(picture->pixmap().isNull());

  // A press on the picture asks for a new one once the event loop runs again.
  QTest::mouseClick(picture, Qt::LeftButton);
  EXPECT_EQ(actions.presses, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(actions.presses, 1);
  // Right presses are ignored.
  QTest::mouseClick(picture, Qt::RightButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(actions.presses, 1);

  // A second step while the window is still up keeps the same window.
  Actions second;
  ASSERT_TRUE(core_side.OpenCaptchaWindow(second.pressed, second.confirmed));
  EXPECT_EQ(CaptchaWindows(), windows);

  QTest::keyClicks(edit, " ab1 ");
  QTest::keyClick(edit, Qt::Key_Return);
  // The code is handed back as typed, spaces included, and only to the second actions; then the
  // window closes.
  EXPECT_EQ(second.codes, std::vector<std::string>{" ab1 "});
  EXPECT_TRUE(actions.codes.empty());
  EXPECT_FALSE(core_side.CaptchaWindowOpen());
  EXPECT_TRUE(CaptchaWindows().empty());
  // Pictures for a closed window are dropped.
  core_side.SetCaptchaPicture(login::EncodeJpeg(sample));
}

TEST(CaptchaWindow, OkWithAnEmptyBoxConfirmsAndANewStepOpensAFreshWindow) {
  QtUiServices services;
  platform::UiServices& core_side = services;
  Actions actions;
  ASSERT_TRUE(core_side.OpenCaptchaWindow(actions.pressed, actions.confirmed));
  QDialog* first = CaptchaWindows().at(0);
  QTest::mouseClick(first->findChild<QPushButton*>(QStringLiteral("确定按钮")), Qt::LeftButton);
  // OK with nothing typed still confirms, with an empty code.
  EXPECT_EQ(actions.codes, std::vector<std::string>{""});
  EXPECT_FALSE(core_side.CaptchaWindowOpen());

  ASSERT_TRUE(core_side.OpenCaptchaWindow(actions.pressed, actions.confirmed));
  ASSERT_EQ(CaptchaWindows().size(), 1u);
  // Closing it by hand ends the wait without a code.
  CaptchaWindows()[0]->close();
  EXPECT_FALSE(core_side.CaptchaWindowOpen());
  // The hand-closed window added no code, so only the empty one from the first window is recorded.
  EXPECT_EQ(actions.codes.size(), 1u);
}

}  // namespace
}  // namespace ui
