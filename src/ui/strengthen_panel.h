#pragma once

#include <QWidget>

#include "session/game_session.h"

namespace ui {

// 设置_强化列表框: every worn piece of equipment (positions below 6 are the main
// role's, above 255 a partner's), then the ticks from the setting.
void RefreshStrengthenEquipList(QWidget& root, const session::GameSession& session);
// Ticks the rows whose position the setting "强化装备列表" holds, unticks the rest.
void TickStrengthenList(QWidget& root, const session::GameSession& session);
// 强化_全选按钮: ticks every row, in any state.
void OnStrengthenSelectAllClicked(QWidget& root);
// 强化选中按钮: strengthens the selected row once (in game only).
void OnStrengthenSelectedClicked(QWidget& root);

// 英雄装备_列表框: the six hero-equipment levels, once the feature is unlocked.
void RefreshHeroEquipList(QWidget& root, session::GameSession& session);
// 英雄装备刷新按钮: asks again, then the list (in game only).
void OnHeroEquipRefreshClicked(QWidget& root);

}  // namespace ui
