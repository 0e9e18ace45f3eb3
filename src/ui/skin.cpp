/*
 * Lays the program's carried style sheet over the running QApplication or removes it, and keeps
 * the choice in the softset INI under [skin] off. A file-level flag records whether the sheet is
 * on. The button handlers write the INI value first, then change the sheet, then set the caption
 * to the opposite action.
 */
#include "ui/skin.h"

#include <QApplication>
#include <QFile>

#include "platform/ini_file.h"
#include "ui/startup_files.h"

namespace ui {

namespace {

bool g_attached = false;

QString SkinSheet() {
  InitCarriedResources();
  QFile file(QStringLiteral(":/skin/skin.qss"));
  // An unreadable resource gives an empty sheet, which AttachSkin still applies and still counts
  // as attached.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

}  // namespace

void AttachSkin() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    app->setStyleSheet(SkinSheet());
    g_attached = true;
  }
}

void DetachSkin() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    app->setStyleSheet(QString());
  }
  g_attached = false;
}

bool IsSkinAttached() { return g_attached; }

void OnSkinButtonClicked(QPushButton& button, const std::string& softset_path) {
  if (button.text() == QStringLiteral("卸载皮肤")) {
    platform::IniWrite(softset_path, "skin", "off", "1");
    DetachSkin();
    button.setText(QStringLiteral("加载皮肤"));
    return;
  }
  platform::IniWrite(softset_path, "skin", "off", "0");
  AttachSkin();
  button.setText(QStringLiteral("卸载皮肤"));
}

void ApplySkinSetting(QPushButton& button, const std::string& softset_path) {
  if (platform::IniRead(softset_path, "skin", "off", "") != "1") {
    button.setText(QStringLiteral("卸载皮肤"));
    AttachSkin();
  } else {
    button.setText(QStringLiteral("加载皮肤"));
  }
}

}  // namespace ui
