#pragma once

#include "session/game_session.h"

namespace chores {

// The picker names: the friend a flower goes to, and the friend of 斩妖.
inline constexpr const char* kFlowerFriendPicker = "设置_好友送花列表框";
inline constexpr const char* kGoblinFriendPicker = "设置_斩妖好友列表框";

// Fills both friend pickers from the friend list in the shared answer slot: "随机人名"
// (value 0) first, then each friend's nickname with its whole 64-bit pid as the item
// value. The flower picker selects the friend named by 好友送花名单, the other the
// friend whose pid is 斩妖好友ID; the last match wins, "随机人名" when none matches.
// A slot without the list (the request went unanswered) leaves both pickers as they
// are: refilled with "随机人名" alone they would make the next "保存设置" drop the
// user's choices.
void FillFriendCombos(session::GameSession& session);

}  // namespace chores
