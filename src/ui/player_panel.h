#pragma once

#include <QWidget>
#include <string>

#include "session/game_session.h"

namespace ui {

// The panels drawn from the session alone: they send nothing and change nothing.

// The twelve value lines of 属性标签, each followed by CR LF CR LF.
std::string PlayerPanelText(const session::GameSession& session);

// 属性标签, 信息标签 and the bars 体力画板, 经验画板, 魂侍画板.
void RefreshPlayerPanel(QWidget& root, const session::GameSession& session);
// The twelve countdown labels of the time tab, then the strengthening list.
void RefreshCountdownLabels(QWidget& root, const session::GameSession& session);
// 强化时间_列表框 rebuilt from the cool-downs; gives the number of queues.
int RefreshStrengthenList(QWidget& root, const session::GameSession& session);
// 背包_列表框 and 仓库_列表框 rebuilt from the items, and their fill bars.
void RefreshBagLists(QWidget& root, const session::GameSession& session);

}  // namespace ui
