#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

#include "session/game_session.h"

namespace ui {

// The twelve partner pickers of the formation editor, in their fixed order.
inline constexpr std::array<const char*, 12> kFormationPickers = {
    "设置_阵型伙伴框1", "设置_阵型伙伴框2", "设置_阵型伙伴框3", "设置_阵型伙伴框4",
    "设置_阵型伙伴框5", "设置_阵型伙伴框6", "设置_支援伙伴框1", "设置_支援伙伴框2",
    "设置_支援伙伴框3", "设置_助阵伙伴框1", "设置_助阵伙伴框2", "设置_助阵伙伴框3",
};

// The player's nickname for the main role, else the role's RoleList name.
std::string RoleDisplayName(const session::GameSession& session, int32_t role_id);

// Asks for every role's information in list order, or for one role's only.
void RefreshPartnerRoleInfo(session::GameSession& session, int32_t role_id, bool one);

// Empties the twelve pickers and gives each the item "--" (value -1), selected.
void ClearFormationPickers(QWidget& root);
// The cleared pickers, then one item per role: name "-Lv." level, value role_id.
void FillFormationPickers(QWidget& root, const session::GameSession& session);
// 伙伴_列表框 and the four training pickers rebuilt from the roles.
void RefreshPartnerLists(QWidget& root, const session::GameSession& session);

// 人物刷新按钮 and 人物刷新选中按钮: in game only.
void OnRefreshPartnersClicked(QWidget& root);
void OnRefreshSelectedPartnerClicked(QWidget& root);
// 培养_开始按钮: the copper training command over the 一键铜币培养 group's controls.
void OnCopperTrainingClicked(QWidget& root);

}  // namespace ui
