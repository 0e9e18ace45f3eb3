/*
 * Wraps send-and-wait calls into the request sequences run after login. SendAlone and SendBatch
 * are the single and batched sends that the others build on. The item, pill, partner and skill
 * batch clears buddies_loaded first, so RequestCharacterDetails can resend Get_all_buddies until
 * the flag is nonzero again. Each retry polls a session field, and that field can only change
 * while events are pumped during the sends and pauses.
 */
#include "road/character_requests.h"

#include <cstdint>

#include "handlers/handler_family.h"
#include "link/keep_alive.h"
#include "link/send_and_wait.h"
#include "platform/event_pump.h"
#include "platform/services.h"
#include "road/initial_load.h"

namespace session {

namespace {

constexpr int kRetryAttempts = 5;
constexpr int kRetryPauseMs = 1000;

// Sends while the condition holds, at most five times, pausing after each.
template <typename Condition>
void Retry(GameSession& s, std::string_view module, std::string_view action, Condition holds) {
  // The condition is checked before each send, so a condition that is already false sends nothing.
  // Five attempts take at least five seconds of pauses plus each send's own wait.
  for (int attempt = 0; attempt < kRetryAttempts && holds(); ++attempt) {
    SendAlone(s, module, action);
    platform::WaitPumpingEvents(kRetryPauseMs);
  }
}

}  // namespace

int SendAlone(GameSession& s, std::string_view module, std::string_view action,
              std::string_view params) {
  return protocol::SendRequestAndWait(s, module, action, params);
}

std::string RoleIdParams(int32_t role_id) {
  return handlers::RequestParams({{"role_id", role_id}});
}

void SendBatch(GameSession& s, std::vector<protocol::BatchItem>& items, const std::string& awaited,
               int seconds) {
  protocol::SendBatchAndWait(s, items, awaited, seconds, true, 0);
  // The vector is emptied after the send so the caller can reuse it for the next batch.
  items.clear();
}

void SendItemsAndPartnersBatch(GameSession& s) {
  s.responses.buddies_loaded = 0;
  std::vector<protocol::BatchItem> items = {
      protocol::MakeBatchItem("Item", "Get_all_items", "{}"),
      protocol::MakeBatchItem("Item", "Get_all_pills", "{}"),
      protocol::MakeBatchItem("Role", "Get_all_buddies", "{}"),
      protocol::MakeBatchItem("Skill", "Get_all_skills_info", "{}"),
  };
  SendBatch(s, items, "Skill.Get_all_skills_info", 10);
}

void RequestCharacterDetails(GameSession& s, bool with_awake) {
  auto unlocked = [&s](std::string_view feature) { return FeatureUnlocked(s, feature); };
  // The guild request needs both a known group name and the unlocked feature; either one missing
  // skips it.
  if (!s.group.group_name.empty() && unlocked("帮派")) SendAlone(s, "Group", "Get_detailed_info");
  protocol::SendKeepAlive(s);

  Retry(s, "Role", "Get_all_buddies", [&s] { return s.responses.buddies_loaded == 0; });
  // Each partner of the list as it stands now; the answers only update entries.
  std::vector<int32_t> partners;
  for (const RoleEntry& role : s.roles) partners.push_back(role.role_id);
  for (int32_t role_id : partners) SendAlone(s, "Role", "Get_role_info", RoleIdParams(role_id));
  if (unlocked("好友")) {
    // Emptied first: the pickers are refilled only from this request's own answer.
    protocol::JsonParse(s.responses.shared_answer, "{}");
    // Only a return of 1 refreshes the pickers. Any other result leaves them unrefreshed, although
    // the shared answer was already emptied above.
    if (SendAlone(s, "Friend", "Get_friend_list") == 1) {
      platform::Ui().RefreshPanel(platform::Panel::FriendPickers);
    }
  }
  if (with_awake && unlocked("晓月洞天")) {
    SendAlone(s, "Awake", "All_awake");
    SendAlone(s, "Awake", "Forge_info");
  }
  // This retries while fewer than five bag places are known, that is, bag_size 0 to 4.
  Retry(s, "Item", "Get_all_items", [&s] { return s.player.bag_size < 5; });
  SendAlone(s, "Role", "Get_module_fighter_num", handlers::RequestParams({{"fighter_type", 0}}));
}

}  // namespace session
