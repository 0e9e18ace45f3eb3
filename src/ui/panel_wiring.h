#pragma once

#include <QWidget>

namespace ui {

// Connects the buttons and pickers of the character panels, found in `root` by
// name, to their handlers.
void ConnectPanelHandlers(QWidget& root);

}  // namespace ui
