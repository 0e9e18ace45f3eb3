#pragma once

#include <QWidget>

#include "session/game_session.h"

namespace ui {

// 设置_武学列表框: the guild study levels beside their ticks (in game, in a guild).
void RefreshGuildStudyList(QWidget& root, session::GameSession& session);
// 设置_配合列表框: the team-cooperation levels (in game, once unlocked).
void RefreshTeamCooperateList(QWidget& root, session::GameSession& session);
// 武学刷新按钮 and 配合刷新按钮: ask again, then the list (in game only).
void OnGuildStudyRefreshClicked(QWidget& root);
void OnCooperateRefreshClicked(QWidget& root);
// 清空战败记录按钮: empties both defeat-record lists, in any state.
void OnClearDefeatRecordsClicked();

}  // namespace ui
