#pragma once

#include <cstdint>

namespace combat {

// The kinds of side quest (SideQuestList column 5), as the game numbers them.
enum SideQuestKind : int32_t {
  kNpcQuest = 1,
  kEnemyQuest = 2,
  kGetItemQuest = 3,
  kMakeItemQuest = 4,
  kAbilityQuest = 5,
  kStrengthenItemQuest = 6,
  kRewardQuest = 7,
  kChallengeQuest = 8,
  kBattleQuest = 9,
  kDramaQuest = 10,
};

}  // namespace combat
