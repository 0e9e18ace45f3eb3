#pragma once

#include <QWidget>

namespace ui {

// 拔剑_开始按钮: the 一键铜币拔剑 run over the group's controls found in `root`.
void OnSwordDrawClicked(QWidget& root);

}  // namespace ui
