#pragma once

#include <QAction>
#include <QMainWindow>
#include <QToolBar>
#include <array>

namespace ui {

// The toolbar items that core code reaches, counted from 0 with the separators.
inline constexpr int kReloginItem = 3;
inline constexpr int kStartStopItem = 5;

// The setting combo boxes that a game login refills from the game data.
inline constexpr std::array<const char*, 8> kLoginSettingCombos = {
    "设置_多人关卡列表框", "设置_绝望之地关卡框", "设置_绝望之地关卡框2",    "设置_影界城市框",
    "设置_试练副本框",     "设置_城市副本列表框", "设置_英雄开始副本列表框", "设置_宝藏密境列表框",
};

// 顶部工具条: fourteen items, a separator before every button, each button with
// a picture; "重新登录" starts disabled. Every button runs OnToolbarCommand with
// the window.
QToolBar* BuildTopToolbar(QMainWindow& window);

// Item `index` of the window's 顶部工具条; null when there is none.
QAction* TopToolbarItem(const QMainWindow& window, int index);

// The start/stop button's caption, with the picture that goes with it: a play sign on
// "开始挂机", a stop sign on "停止挂机".
void SetStartStopCaption(QAction& button, const QString& caption);

}  // namespace ui
