#pragma once

#include <QComboBox>
#include <QWidget>
#include <cstdint>

#include "protocol/json_value.h"

namespace ui {

// Selects the first item of the picker whose item value equals `value`; when
// none does, the selection stays as it was.
void SelectComboByValue(int64_t value, QComboBox& picker);

// Shows a set-up (pos0_role … assist3) in the pickers of 布阵分组框.
void ShowFormationInPickers(QWidget& root, const protocol::JsonValue& entry);

// 设置_战术列表框 selection: the caption and the stored set-up of that tactic.
void ShowTacticFormation(QWidget& root);
// 保存战术按钮: stores what the pickers show under the selected tactic.
void OnSaveTacticClicked(QWidget& root);
// 当前布阵按钮: shows the game's current formation (in game only).
void OnCurrentFormationClicked(QWidget& root);
// A partner the user chose in a formation or assist picker leaves the one other
// picker of those nine that showed it.
void DedupPartnerCombos(QWidget& root, const QComboBox& changed);

// Connects the list, the buttons and the user's choices in the nine pickers.
void ConnectFormationEditor(QWidget& root);

}  // namespace ui
