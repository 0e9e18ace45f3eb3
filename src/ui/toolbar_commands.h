#pragma once

#include <QAction>
#include <QWidget>

namespace ui {

// The toolbar's one handler: performs the command of the clicked item's current
// caption ("登录游戏", "重新登录", "开始挂机", "停止挂机", "刷新信息", "保存设置",
// "老板键", "关于我们"); a caption that names none does nothing. Commands that
// the session state does not allow show their refusal box. `window` holds the
// setting controls that "保存设置" reads.
void OnToolbarCommand(QWidget& window, QAction& item);

// The start/stop button: its caption is the loop's on/off switch. "开始挂机"
// switches the loop on (after the state tests) and runs a first pass at once,
// "停止挂机" off.
void OnStartStopCommand(QAction& button);

}  // namespace ui
