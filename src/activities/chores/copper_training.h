#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "session/game_session.h"

namespace chores {

// What the 一键铜币培养 group gives the command: its button's caption (the run flag,
// "开始培养" idle, "停止培养" running), the role picked, the budget's text, and the
// window's reactions.
struct TrainingControls {
  std::function<std::string()> caption;
  std::function<void(const std::string&)> set_caption;
  std::function<std::optional<int64_t>()> partner;  // none when no role is picked
  std::function<std::string()> budget_text;
  std::function<void()> focus_budget;
  std::function<void()> refresh_player_panel;
};

// A press of 培养_开始按钮, in game: during a run it only stops it (after the round in
// hand); otherwise it spends the budget's thousands on copper skeleton training of the
// picked role, saving every result, until the cap (level x 4 + 20). A run holds the
// pass flag, so no pass starts inside its waits; none starts inside a pass, a
// 一键铜币拔剑 run or an earlier run, and such a refused press says so in the log.
void OnTrainingButtonClicked(const std::shared_ptr<session::GameSession>& current,
                             const TrainingControls& controls);

// The whole number at the start of the text (blanks and a sign allowed), 0 without
// digits; a longer number saturates.
int64_t ReadBudget(std::string_view text);

}  // namespace chores
