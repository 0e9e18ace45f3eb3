#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace growth {

// Places 0 to 19 form the soul bag.
inline constexpr int32_t kSoulBagPlaces = 20;
inline constexpr int32_t kFullSoulLevel = 10;
inline constexpr int32_t kGoldQuality = 4;
inline constexpr int32_t kBoxCount = 5;

// The box a box_state selects: 3 阔剑, 5 魔剑, 9 宝剑, 17 神剑, anything else 铁剑.
int32_t BoxForState(int32_t box_state);
// "铁剑" … "神剑"; boxes run from 0 to 4.
const char* BoxName(int32_t box);
// "拔【铁剑】" …
std::string BoxLogText(int32_t box);
// The copper coins one draw from the box costs.
int64_t BoxPrice(int32_t box);

// A soul's SwordSoulList row: its quality (column 5) and name (column 3).
struct SoulKind {
  bool known = false;  // the table has its row
  int32_t quality = 0;
  std::string name;
};
SoulKind LookUpSoul(int64_t sword_soul_id);

struct SoulTarget {
  int32_t quality = -1;
  int32_t place = -1;
  std::string name;
};

struct SoulBag {
  SoulTarget target;
  int32_t count = 0;  // souls at places 0 to 19
};

// Which souls may become the target besides the rules every survey applies.
using TargetFilter = std::function<bool(const SoulKind&)>;

// The souls in the bag counted and the best one below level 10 made the target (the
// first of the highest quality); the target's name is kept from before. A soul whose
// id has no row never becomes the target.
void SurveySwordSouls(const protocol::JsonValue& sword_soul_info, SoulBag& bag,
                      const TargetFilter& may_target = {});

struct DevourRule {
  int32_t level_below = kFullSoulLevel;     // souls from this level up are kept
  std::function<int32_t()> devour_quality;  // souls of this quality or lower are devoured
};

// Moves every weaker bag soul of the surveyed list into the target, until the target
// is full; whether any was moved. False in `go_on` when the session can no longer go on.
bool DevourIntoTarget(session::GameSession& session, const protocol::JsonValue& sword_soul_info,
                      SoulBag& bag, const DevourRule& rule, bool& go_on);

// Asks for the souls again (an unanswered ask leaves an empty list) and surveys them;
// false when the session can no longer go on.
bool FetchAndSurvey(session::GameSession& session, SoulBag& bag,
                    const TargetFilter& may_target = {});

enum class DrawnSoul { kKept, kTargetFull, kLost };

// What becomes of the soul of a Draw answer: not counted below quality 1; the target
// when there is none (and the filter lets it); devoured into the target when its
// quality is at most `devour_quality` (0: never).
DrawnSoul TakeDrawnSoul(session::GameSession& session, const protocol::JsonValue& drawn,
                        SoulBag& bag, int32_t devour_quality, const TargetFilter& may_target = {});

}  // namespace growth
