/*
 * Rebuilds both friend pickers from the friends array in the shared answer, preselecting the
 * friend named in the flower setting and the one whose pid matches the goblin setting.
 */
#include "activities/chores/friend_combos.h"

#include <string>
#include <vector>

#include "handlers/handler_family.h"
#include "platform/services.h"
#include "session/settings_access.h"

namespace chores {

void FillFriendCombos(session::GameSession& s) {
  const protocol::JsonValue friends = protocol::JsonGetMember(s.responses.shared_answer, "friends");
  // Only an answer holds the list (an array, empty or not).
  if (protocol::JsonGetType(friends) != protocol::kJsonArray) return;
  const std::string& flower_name = session::SettingText(s.settings, "好友送花名单");
  const int64_t goblin_id = session::SettingInt64(s.settings, "斩妖好友ID");
  // The first entry, value 0, stays selected when no friend matches.
  std::vector<platform::ComboItem> items = {{"随机人名", 0}};
  int flower_pick = 0;
  int goblin_pick = 0;
  const int n = protocol::JsonArrayLength(friends);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue entry = protocol::JsonArrayElement(friends, i);
    items.push_back({handlers::ReadText(entry, "nickname"), handlers::ReadInt64(entry, "pid")});
    // The pick is i + 1 because item 0 is the random entry; with no break, the last match wins.
    if (items.back().text == flower_name) flower_pick = i + 1;
    if (items.back().value == goblin_id) goblin_pick = i + 1;
  }
  platform::Ui().FillComboBox(kFlowerFriendPicker, items, flower_pick);
  platform::Ui().FillComboBox(kGoblinFriendPicker, items, goblin_pick);
}

}  // namespace chores
