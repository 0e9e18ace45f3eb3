#pragma once

#include <QAction>

namespace ui {

// The start/stop button: its caption is the loop's on/off switch. "开始挂机"
// switches the loop on (after the state tests), "停止挂机" off.
void OnStartStopCommand(QAction& button);

}  // namespace ui
