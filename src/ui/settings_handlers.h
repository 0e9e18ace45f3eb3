#pragma once

#include <QFileDialog>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace ui {

// The three settings stored on change, in the record and the file, and the
// load-script chooser. They work on the program's current session.

// 设置_重连间隔框 edited: 重连间隔 takes the box's leading number; in game (state 2
// or above) 自动重连 takes the check box and 重连间隔 is written at once.
void OnReconnectIntervalChanged(const QWidget& root);
// 设置_掉线重连框 clicked: in game, 自动重连 takes the tick and is written at once.
void OnAutoReconnectClicked(const QWidget& root);
// 设置_战斗加速滑块条 moved: in game, 战斗速度 takes the position and is written at
// once; the top position shows 速度提示标签, which stays shown.
void OnBattleSpeedSliderMoved(const QWidget& root);

// Asks for a settings file; an empty text is a cancel.
using ScriptFileChooser = std::function<QString(QWidget* parent)>;
// The file dialog 脚本对话框 for "*.ini" files, opening in `folder`.
std::unique_ptr<QFileDialog> MakeScriptDialog(QWidget* parent, const QString& folder);
// The chooser of 载入脚本按钮: 脚本对话框 in the program's Setting folder.
QString ChooseScriptFile(QWidget* parent);

// 载入脚本按钮: only in states 2 and 3 (else the box "请登录完游戏后再加载"); the
// chosen file becomes the settings path, is loaded and shown, "加载设置完成".
void OnLoadScriptClicked(QWidget& root, const ScriptFileChooser& choose = ChooseScriptFile);

// Connects the four controls above, found in `root` by name, to their handlers.
void ConnectSettingHandlers(QWidget& root);

}  // namespace ui
