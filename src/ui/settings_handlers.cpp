/*
 * Reacts to edits of a few settings controls by updating the current session's settings and, once
 * in game, writing them to the account file at once; it also offers a file chooser for loading a
 * whole settings file. Every handler looks up the program's session on each call and its controls
 * by object name, returning quietly when either is absent. ConnectSettingHandlers must run after
 * the controls exist, because it finds them only then and skips any that are missing.
 */
#include "ui/settings_handlers.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTreeView>
#include <memory>

#include "app/log_writer.h"
#include "app/program_context.h"
#include "platform/services.h"
#include "road/account_settings.h"
#include "session/setting_text.h"
#include "session/settings_access.h"
#include "ui/settings_binding.h"

namespace ui {

namespace {

template <class T>
T* Control(const QWidget& root, const char* name) {
  return root.findChild<T*>(QString::fromUtf8(name));
}

std::shared_ptr<session::GameSession> Current() {
  // Null when no program exists, so every handler returns before touching controls.
  return app::HasProgram() ? app::Program().session : nullptr;
}

}  // namespace

void OnReconnectIntervalChanged(const QWidget& root) {
  std::shared_ptr<session::GameSession> s = Current();
  auto* box = Control<QLineEdit>(root, "设置_重连间隔框");
  if (!s || !box) return;
  // The record takes the number even below state 2; only the file write waits until state 2.
  session::SetSettingInt(s->settings, "重连间隔",
                         session::DecodeSettingInt(box->text().toStdString()));
  if (s->state < 2) return;
  // The record's 自动重连 is synced from the tick as well, though only 重连间隔 is written to the file
  // here.
  if (auto* tick = Control<QCheckBox>(root, "设置_掉线重连框")) {
    session::SetSettingBool(s->settings, "自动重连", tick->isChecked());
  }
  session::WriteAccountSetting(*s, "重连间隔");
}

void OnAutoReconnectClicked(const QWidget& root) {
  std::shared_ptr<session::GameSession> s = Current();
  auto* tick = Control<QCheckBox>(root, "设置_掉线重连框");
  if (!s || !tick || s->state < 2) return;
  session::SetSettingBool(s->settings, "自动重连", tick->isChecked());
  session::WriteAccountSetting(*s, "自动重连");
}

void OnBattleSpeedSliderMoved(const QWidget& root) {
  std::shared_ptr<session::GameSession> s = Current();
  auto* slider = Control<QSlider>(root, "设置_战斗加速滑块条");
  if (!s || !slider || s->state < 2) return;
  // At the top position the note becomes visible; nothing in these handlers hides it again.
  if (slider->value() == slider->maximum()) {
    if (auto* note = Control<QLabel>(root, "速度提示标签")) note->setVisible(true);
  }
  session::SetSettingInt(s->settings, "战斗速度", slider->value());
  session::WriteAccountSetting(*s, "战斗速度");
}

std::unique_ptr<QFileDialog> MakeScriptDialog(QWidget* parent, const QString& folder) {
  auto dialog = std::make_unique<QFileDialog>(parent, QStringLiteral("载入脚本"), folder,
                                              QStringLiteral("脚本文件(*.ini)"));
  dialog->setObjectName(QStringLiteral("脚本对话框"));
  dialog->setFileMode(QFileDialog::ExistingFile);
  // Qt's own dialog, in Chinese like the program, whatever the desktop's.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setViewMode(QFileDialog::Detail);
  // Room for a nickname's percent-encoded file name beside the size, kind and date.
  dialog->resize(860, 460);
  // Only the Qt-drawn dialog chosen above has this child view; if it is not found the column setup
  // is skipped.
  if (auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The name column takes all spare width; the others fit their contents.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
  }
  return dialog;
}

QString ChooseScriptFile(QWidget* parent) {
  // The account files live in Setting beside the program.
  const QString folder = app::HasProgram()
                             ? QString::fromStdString((app::Program().run_dir / "Setting").string())
                             : QString();
  const std::unique_ptr<QFileDialog> dialog = MakeScriptDialog(parent, folder);
  // A cancel or an empty selection returns an empty string, which OnLoadScriptClicked treats as a
  // cancel.
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
  return dialog->selectedFiles().constFirst();
}

void OnLoadScriptClicked(QWidget& root, const ScriptFileChooser& choose) {
  std::shared_ptr<session::GameSession> s = Current();
  if (!s) return;
  // States 2 and 3 are the only ones where loading is allowed.
  if (s->state != 2 && s->state != 3) {
    platform::Ui().ShowMessageBox("提示", "请登录完游戏后再加载");
    return;
  }
  const QString path = choose(&root);
  if (path.isEmpty()) return;
  // The chosen path replaces the record's settings path before the load.
  s->settings.settings_path = path.toStdString();
  session::LoadAccountSettings(*s);
  // Showing blocks each control's signals, so refreshing the controls does not make the handlers
  // above write each setting back.
  ShowSettingsInControls(root, s->settings);
  app::LogLine(*s, "[系统]", "加载设置完成");
}

void ConnectSettingHandlers(QWidget& root) {
  // Each lambda captures this pointer; using root as the connection context drops the connection
  // when root is destroyed, so the pointer is never used after that.
  QWidget* r = &root;
  if (auto* box = Control<QLineEdit>(root, "设置_重连间隔框")) {
    QObject::connect(box, &QLineEdit::textEdited, r, [r] { OnReconnectIntervalChanged(*r); });
  }
  if (auto* tick = Control<QCheckBox>(root, "设置_掉线重连框")) {
    QObject::connect(tick, &QCheckBox::clicked, r, [r] { OnAutoReconnectClicked(*r); });
  }
  if (auto* slider = Control<QSlider>(root, "设置_战斗加速滑块条")) {
    // valueChanged fires for keyboard and programmatic moves as well as drags.
    QObject::connect(slider, &QSlider::valueChanged, r, [r] { OnBattleSpeedSliderMoved(*r); });
  }
  if (auto* button = Control<QPushButton>(root, "载入脚本按钮")) {
    QObject::connect(button, &QPushButton::clicked, r, [r] { OnLoadScriptClicked(*r); });
  }
}

}  // namespace ui
