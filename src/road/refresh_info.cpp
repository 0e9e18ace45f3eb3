#include "road/refresh_info.h"

#include <string_view>
#include <vector>

#include "link/batch.h"
#include "platform/services.h"
#include "road/character_requests.h"
#include "road/initial_load.h"
#include "road/load_hooks.h"

namespace session {

void RefreshCharacterInfo(GameSession& s) {
  using protocol::MakeBatchItem;
  auto add_if = [&s](std::vector<protocol::BatchItem>& items, std::string_view feature,
                     const char* module, const char* action) {
    if (FeatureUnlocked(s, feature)) items.push_back(MakeBatchItem(module, action, "{}"));
  };

  SendAlone(s, "Player", "Info");
  SendAlone(s, "Role", "Get_main_role_data");
  SendAlone(s, "Role", "Get_role_info", RoleIdParams(s.player.role_id));
  if (InitialLoadHooks().rebuild_activity_schedule) InitialLoadHooks().rebuild_activity_schedule(s);

  std::vector<protocol::BatchItem> items;
  add_if(items, "每日签到", "Checkin", "Get_info");
  items.push_back(MakeBatchItem("Open_service_activity", "Info", "{}"));
  items.push_back(MakeBatchItem("Town", "Get_players", "{}"));
  SendBatch(s, items, "Town.Get_players", 5);
  SendItemsAndPartnersBatch(s);

  add_if(items, "影界", "Ghost", "Get_all_ghost");
  add_if(items, "英雄关卡", "Challenge", "Hero_info");
  add_if(items, "魔画", "Paint", "Info");
  items.push_back(MakeBatchItem("Buddy", "Form_info", "{}"));
  SendBatch(s, items, "Buddy.Form_info", 5);

  add_if(items, "邀请侠客", "Special_buddy_quest", "Get_all_special_buddy_quest");
  add_if(items, "命锁", "Soul", "Get_info");
  items.push_back(MakeBatchItem("Side_quest", "Get_no_award_side_quest_list", "{}"));
  SendBatch(s, items, "Side_quest.Get_no_award_side_quest_list", 3);

  RequestCharacterDetails(s, false);

  for (platform::Panel panel : {platform::Panel::FormationPickers, platform::Panel::Player,
                                platform::Panel::CountdownLabels, platform::Panel::PartnerLists,
                                platform::Panel::BagLists}) {
    platform::Ui().RefreshPanel(panel);
  }
}

}  // namespace session
