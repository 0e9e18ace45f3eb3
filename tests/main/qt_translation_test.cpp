/*
 * Checks that InstallQtChineseTranslation, given a folder of Qt translation files, returns a
 * translator under which Qt's standard message box buttons and its non-native file dialog labels
 * read Chinese. Given a folder without qtbase_zh_CN.qm, it returns null, writes one stderr line
 * naming the file and the folder, and Qt keeps its English texts. Both helpers return an empty
 * string when a widget is absent, so a missing one fails a comparison instead of being
 * dereferenced as null.
 */
#include "main/qt_translation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <string>

namespace {

// A box built without the asked standard button yields null here; the empty text then fails the
// EXPECT_EQ.
QString ButtonText(QMessageBox& box, QMessageBox::StandardButton which) {
  QAbstractButton* button = box.button(which);
  return button ? button->text() : QString();
}

// The names are the object names of QFileDialog's own child labels, which exist only in Qt's
// widget dialog.
QString LabelText(const QFileDialog& dialog, const char* name) {
  const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
  return label ? label->text() : QString();
}

// The program's message boxes and its file dialog speak Chinese like the rest of it.
TEST(QtTranslation, StandardButtonsAndTheFileDialogReadChinese) {
  // Held for the whole test so that it stays installed while the box and the dialog below take
  // their texts.
  const std::unique_ptr<QTranslator> translator =
      InstallQtChineseTranslation(QtTranslationsFolder());
  ASSERT_NE(translator, nullptr) << "scripts/install-deps.sh installs qt6-translations-l10n";

  // All four standard buttons sit in one box so that each lookup below finds its button.
  QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("是否取消更新？"),
                  QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(ButtonText(box, QMessageBox::Ok), QStringLiteral("确定"));
  EXPECT_EQ(ButtonText(box, QMessageBox::Cancel), QStringLiteral("取消"));
  // Yes and No carry their keyboard accelerators.
  EXPECT_TRUE(ButtonText(box, QMessageBox::Yes).startsWith(QStringLiteral("是")))
      << ButtonText(box, QMessageBox::Yes).toStdString();
  EXPECT_TRUE(ButtonText(box, QMessageBox::No).startsWith(QStringLiteral("否")))
      << ButtonText(box, QMessageBox::No).toStdString();
  // With PV_PANEL_SHOTS set to a folder, the box and the dialog are saved there to be seen.
  const QString shots = qEnvironmentVariable("PV_PANEL_SHOTS");
  // processEvents lets the shown box lay itself out before grab() takes the picture.
  if (!shots.isEmpty()) {
    box.show();
    QCoreApplication::processEvents();
    box.grab().save(QDir(shots).filePath(QStringLiteral("message-box-buttons.png")));
    box.hide();
  }

  QFileDialog dialog(nullptr, QStringLiteral("载入脚本"), QDir::tempPath(),
                     QStringLiteral("脚本文件(*.ini)"));
  // A native dialog has no QLabel children, so the name lookups would all come back empty.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
    QString text = LabelText(dialog, name);
    ASSERT_FALSE(text.isEmpty()) << name;
    // A keyboard accelerator such as "(&N)" keeps its Latin letter.
    text.remove(QRegularExpression(QStringLiteral("\\(&[A-Za-z]\\)")));
    // Chinese text: no Latin letter left of the English label.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
        << name << ": " << text.toStdString();
  }
  // The text read through the dialog's API and the label widget's own text must agree.
  EXPECT_EQ(dialog.labelText(QFileDialog::LookIn), LabelText(dialog, "lookInLabel"));
  const QString accept = dialog.labelText(QFileDialog::Accept);
  // startsWith, because the accept text may carry an accelerator after the Chinese word.
  EXPECT_TRUE(accept.startsWith(QStringLiteral("打开"))) << accept.toStdString();
  if (!shots.isEmpty()) {
    dialog.show();
    QCoreApplication::processEvents();
    dialog.grab().save(QDir(shots).filePath(QStringLiteral("file-dialog-labels.png")));
  }
}

// An empty temporary folder has no qtbase_zh_CN.qm in it.
TEST(QtTranslation, AMissingTranslationIsToldOnceAndTheProgramGoesOn) {
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  // Capture starts before the call, so the notice it prints is caught; the newline count below
  // proves it was printed only once.
  testing::internal::CaptureStderr();
  const std::unique_ptr<QTranslator> translator = InstallQtChineseTranslation(empty.path());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(translator, nullptr);
  EXPECT_NE(said.find("qtbase_zh_CN.qm"), std::string::npos) << said;
  EXPECT_NE(said.find(empty.path().toStdString()), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  // Qt's own English texts stay.
  QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("下载完毕!"),
                  QMessageBox::Ok);
  // With no translator installed, the Ok button keeps Qt's English "OK".
  EXPECT_EQ(ButtonText(box, QMessageBox::Ok), QStringLiteral("OK"));
}

}  // namespace
