#pragma once

#include <cstdint>
#include <string_view>

#include "activities/growth/sword_draw_controls.h"

namespace growth {

// A press of 拔剑_开始按钮 on the current session in game: spends up to the budget of
// copper coins on sword draws, keeping the souls above the chosen quality and feeding
// the others to the best soul below level 10. A press while a run goes on only stops
// it after its turn. While a pass or a copper training runs no run starts (the log says
// so), and a pass waits for a run's end. Its answered draws never cost more than the
// budget, whatever the coins the server reports.
void OnSwordDrawButtonClicked(SwordDrawControls& controls);

// The budget box's text as a number: its leading digits (a sign allowed), held within
// 32 bits; 0 when it holds none.
int32_t ReadBudget(std::string_view text);

}  // namespace growth
