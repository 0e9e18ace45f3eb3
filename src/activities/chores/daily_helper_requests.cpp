/*
 * One wrapper per daily helper request: each sends a module and action with its parameters through
 * SendRequestAndWait and reports 1 when that returned nonzero, else 0. Params are built by
 * RequestParams from name and value pairs, with "{}" when there are none. The wrappers keep
 * nothing of the answers themselves; only the friend list request acts on its answer, filling the
 * friend pickers.
 */
#include "activities/chores/daily_helper_requests.h"

#include <string>
#include <string_view>

#include "activities/chores/friend_combos.h"
#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace chores {

namespace {

// Collapses whatever nonzero value the sender returns to 1.
int Send(session::GameSession& s, std::string_view module, std::string_view action,
         const std::string& params = "{}") {
  return protocol::SendRequestAndWait(s, module, action, params) != 0 ? 1 : 0;
}

}  // namespace

int RequestPlayerGetRuneInfo(session::GameSession& s) { return Send(s, "Player", "Get_rune_info"); }

int RequestPlayerIngotToCoins(session::GameSession& s) {
  return Send(s, "Player", "Ingot_to_coins");
}

int RequestDailyQuestInfo(session::GameSession& s) { return Send(s, "Daily_quest", "Info"); }

int RequestCheckinGetInfo(session::GameSession& s) { return Send(s, "Checkin", "Get_info"); }

int RequestCheckinCheckin(session::GameSession& s, int32_t month, int32_t day) {
  return Send(s, "Checkin", "Checkin", handlers::RequestParams({{"month", month}, {"day", day}}));
}

int RequestWorshipCelebritys(session::GameSession& s) { return Send(s, "Worship", "Celebritys"); }

int RequestWorshipWorship(session::GameSession& s, int64_t pid) {
  return Send(s, "Worship", "Worship", handlers::RequestParams({{"pid", pid}}));
}

int RequestFlowerGetFlowerInfo(session::GameSession& s) {
  return Send(s, "Flower", "Get_flower_info");
}

int RequestFlowerSend(session::GameSession& s, int64_t pid, int32_t flower_type) {
  return Send(s, "Flower", "Send",
              handlers::RequestParams({{"pid", pid}, {"flower_type", flower_type}}));
}

int RequestFriendGetFriendList(session::GameSession& s) {
  // Emptied first, so that an earlier answer cannot stand in for a missing one.
  protocol::JsonParse(s.responses.shared_answer, "{}");
  // A refused send returns before the pickers are touched.
  if (Send(s, "Friend", "Get_friend_list") == 0) return 0;
  // Runs even when no answer came; FillFriendCombos then finds no friends array in the emptied
  // slot and leaves the pickers alone.
  FillFriendCombos(s);
  return 1;
}

int RequestChartsFightNumCharts(session::GameSession& s) {
  return Send(s, "Charts", "Fight_num_charts");
}

int RequestChartsFameCharts(session::GameSession& s) { return Send(s, "Charts", "Fame_charts"); }

int RequestChartsActiveCharts(session::GameSession& s) {
  return Send(s, "Charts", "Active_charts");
}

int RequestChartsGroupCharts(session::GameSession& s) { return Send(s, "Charts", "Group_charts"); }

int RequestChartsAward(session::GameSession& s, int32_t charts_type) {
  return Send(s, "Charts", "Award", handlers::RequestParams({{"charts_type", charts_type}}));
}

int RequestGroupAgoraGetGodsInfo(session::GameSession& s) {
  return Send(s, "Group_agora", "Get_gods_info");
}

int RequestGroupAgoraIncense(session::GameSession& s, int32_t incense_type) {
  // A type of 0 or -3 is sent as 1.
  return Send(s, "Group_agora", "Incense",
              handlers::RequestParams({{"incense_type", incense_type < 1 ? 1 : incense_type}}));
}

int RequestGroupGetDonationList(session::GameSession& s) {
  return Send(s, "Group", "Get_donation_list");
}

int RequestGroupDonation(session::GameSession& s, int64_t coins) {
  return Send(s, "Group", "Donation", handlers::RequestParams({{"coins", coins}}));
}

}  // namespace chores
