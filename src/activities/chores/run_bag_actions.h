#pragma once

#include <memory>
#include <string_view>

#include "session/game_session.h"

namespace chores {

// Keeps the bag in order on every pass while auto-play runs: opens the free boxes
// (宝箱清单, or every free box when it is empty), moves the items of 入库清单 into the
// warehouse and sells those of 出售清单, each step behind its own setting, and then
// has the bag tab redrawn. An unanswered box ends the run; a lost link or a replaced
// session ends it quietly.
void RunBagActions(std::shared_ptr<session::GameSession>& current);

// The box and sell lists: names between ASCII commas, each the whole name.
bool MatchesWholeName(std::string_view list, std::string_view name);
// The move list: the name anywhere in the text.
bool MatchesPartName(std::string_view list, std::string_view name);

}  // namespace chores
