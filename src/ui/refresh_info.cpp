/*
 * Re-fetches a logged-in character's state from the game server, then redraws the panels that
 * depend on it. Single requests go through SendAlone, and grouped ones through SendBatch, which
 * waits for one named answer and then empties the shared vector so the next group can reuse it. A
 * feature-gated request is added only when session::FeatureUnlocked reports the feature open. Two
 * retry loops pump events until buddies and bag contents arrive, and the panel refresh comes last
 * so it draws from answers already stored in the session.
 */
#include "ui/refresh_info.h"

#include <string>
#include <string_view>
#include <vector>

#include "handlers/handler_family.h"
#include "link/batch.h"
#include "link/keep_alive.h"
#include "link/send_and_wait.h"
#include "platform/event_pump.h"
#include "platform/services.h"
#include "road/initial_load.h"
#include "road/load_hooks.h"

namespace ui {

namespace {

using platform::Panel;
using protocol::BatchItem;
using protocol::MakeBatchItem;

// Each retry loop below tries at most five times with a one-second pause, so a missing answer
// costs about five seconds at worst.
constexpr int kRetryAttempts = 5;
constexpr int kRetryPauseMs = 1000;

// Returns SendRequestAndWait's result; the friend-list step below refreshes its panel only when
// this is 1.
int SendAlone(session::GameSession& s, std::string_view module, std::string_view action,
              std::string_view params = "{}") {
  return protocol::SendRequestAndWait(s, module, action, params);
}

// Waits up to `seconds` for the answer named by `awaited`, e.g. "Town.Get_players". Clearing
// afterwards is what lets each batch reuse one vector; without it the next batch would resend
// every earlier request.
void SendBatch(session::GameSession& s, std::vector<BatchItem>& items, const std::string& awaited,
               int seconds) {
  protocol::SendBatchAndWait(s, items, awaited, seconds, true, 0);
  items.clear();
}

std::string RoleIdParams(int32_t role_id) {
  return handlers::RequestParams({{"role_id", role_id}});
}

}  // namespace

void RefreshCharacterInfo(session::GameSession& s) {
  auto unlocked = [&s](std::string_view feature) { return session::FeatureUnlocked(s, feature); };
  auto add_if = [&unlocked](std::vector<BatchItem>& items, std::string_view feature,
                            const char* module, const char* action) {
    if (unlocked(feature)) items.push_back(MakeBatchItem(module, action, "{}"));
  };

  SendAlone(s, "Player", "Info");
  SendAlone(s, "Role", "Get_main_role_data");
  SendAlone(s, "Role", "Get_role_info", RoleIdParams(s.player.role_id));
  // The hook is optional, and calling an empty std::function throws std::bad_function_call, hence
  // the check.
  if (session::InitialLoadHooks().rebuild_activity_schedule) {
    session::InitialLoadHooks().rebuild_activity_schedule(s);
  }

  std::vector<BatchItem> items;
  add_if(items, "每日签到", "Checkin", "Get_info");
  items.push_back(MakeBatchItem("Open_service_activity", "Info", "{}"));
  items.push_back(MakeBatchItem("Town", "Get_players", "{}"));
  SendBatch(s, items, "Town.Get_players", 5);
  // Reset here so the retry loop further down can tell whether the Get_all_buddies answer from the
  // next batch turned the flag nonzero.
  s.responses.buddies_loaded = 0;

  items.push_back(MakeBatchItem("Item", "Get_all_items", "{}"));
  items.push_back(MakeBatchItem("Item", "Get_all_pills", "{}"));
  items.push_back(MakeBatchItem("Role", "Get_all_buddies", "{}"));
  items.push_back(MakeBatchItem("Skill", "Get_all_skills_info", "{}"));
  SendBatch(s, items, "Skill.Get_all_skills_info", 10);

  add_if(items, "影界", "Ghost", "Get_all_ghost");
  add_if(items, "英雄关卡", "Challenge", "Hero_info");
  add_if(items, "魔画", "Paint", "Info");
  items.push_back(MakeBatchItem("Buddy", "Form_info", "{}"));
  SendBatch(s, items, "Buddy.Form_info", 5);

  add_if(items, "邀请侠客", "Special_buddy_quest", "Get_all_special_buddy_quest");
  add_if(items, "命锁", "Soul", "Get_info");
  items.push_back(MakeBatchItem("Side_quest", "Get_no_award_side_quest_list", "{}"));
  SendBatch(s, items, "Side_quest.Get_no_award_side_quest_list", 3);

  if (!s.group.group_name.empty() && unlocked("帮派")) SendAlone(s, "Group", "Get_detailed_info");
  protocol::SendKeepAlive(s);

  // Re-asks for buddies while the flag stays 0, pumping events between tries so the answers get
  // handled; stops early once it is nonzero.
  for (int attempt = 0; attempt < kRetryAttempts && s.responses.buddies_loaded == 0; ++attempt) {
    SendAlone(s, "Role", "Get_all_buddies");
    platform::WaitPumpingEvents(kRetryPauseMs);
  }
  // The partners as they stand now; the answers only update entries.
  std::vector<int32_t> partners;
  for (const session::RoleEntry& role : s.roles) partners.push_back(role.role_id);
  // One request per partner, each waited for in turn.
  for (int32_t role_id : partners) SendAlone(s, "Role", "Get_role_info", RoleIdParams(role_id));
  if (unlocked("好友") && SendAlone(s, "Friend", "Get_friend_list") == 1) {
    platform::Ui().RefreshPanel(Panel::FriendPickers);
  }
  // A bag size of 4 or less is taken as the item list not yet loaded; Get_all_items is repeated up
  // to five times until it grows.
  for (int attempt = 0; attempt < kRetryAttempts && s.player.bag_size <= 4; ++attempt) {
    SendAlone(s, "Item", "Get_all_items");
    platform::WaitPumpingEvents(kRetryPauseMs);
  }
  SendAlone(s, "Role", "Get_module_fighter_num", handlers::RequestParams({{"fighter_type", 0}}));

  // Runs after every request above so each panel draws from the completed session data.
  for (Panel panel : {Panel::FormationPickers, Panel::Player, Panel::CountdownLabels,
                      Panel::PartnerLists, Panel::BagLists}) {
    platform::Ui().RefreshPanel(panel);
  }
}

}  // namespace ui
