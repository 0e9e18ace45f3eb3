/*
 * Maps an award's id and kind to display text, using fixed names for the listed negative ids and
 * game-data lookups otherwise.
 */
#include "handlers/award_name.h"

#include "handlers/game_data_lookup.h"

namespace handlers {

std::string AwardName(int64_t id, int32_t kind) {
  if (kind == 0) {
    switch (id) {
      case -1:
        return "铜钱";
      case -2:
      // These three ids share one name.
      case -5:
      case -6:
        return "元宝";
      case -3:
        return "体力";
      case -4:
        return "Vip";
      case -7:
        return "经验";
      case -8:
        return "声望";
      case -9:
        return "友情点";
      case -10:
        return "阅历值";
      case -11:
        return "代金券";
      case -12:
        return "荣誉";
      default:
        // Any other id, positive or an unlisted negative one, is looked up in column 4 of
        // ItemList.
        return GameDataText("ItemList", id, 4);
    }
  }
  if (kind == 1) return id == -1 ? "影界果实" : GameDataText("GhostList", id, 1);
  return "--";
}

}  // namespace handlers
