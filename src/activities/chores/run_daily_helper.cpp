/*
 * Runs the 日常助手 chores once per done flag. RunDailyHelper calls eleven steps in a fixed order and
 * sets daily_helper_done only when each has returned true. Each named step returns true when its
 * setting or feature gate is off or there is nothing to do. It returns false only when the session
 * can no longer go on, which stops the run with the flag clear, so the next pass starts again from
 * the first step. Most steps send through Query, which resets the shared answer slot to {} first,
 * then read that slot through Has, Real and Answer. A step must therefore read its answer before
 * the next query replaces it.
 */
#include "activities/chores/run_daily_helper.h"

#include <array>
#include <functional>
#include <string>

#include "activities/chores/accept_side_quests.h"
#include "activities/chores/daily_helper_choices.h"
#include "activities/chores/daily_helper_requests.h"
#include "activities/chores/run_group_study.h"
#include "activities/chores/run_voucher_shop.h"
#include "activities/chores/side_quest_requests.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "engine/game_data_lookups.h"
#include "handlers/daily_awards.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_busy_guard.h"
#include "handlers/handler_family.h"
#include "session/settings_access.h"

namespace chores {

namespace {

using events::CanGoOn;

bool On(const session::GameSession& s, std::string_view key) {
  return session::SettingBool(s.settings, key);
}

// A query whose answer lands in the shared slot: an unanswered one reads as no members.
// False when the session can no longer go on.
bool Query(session::GameSession& s, const std::function<int(session::GameSession&)>& send) {
  // Reset before sending, so a member found afterward came from this query's answer.
  protocol::JsonParse(s.responses.shared_answer, "{}");
  send(s);
  return CanGoOn(s);
}

const protocol::JsonValue& Answer(const session::GameSession& s) {
  return s.responses.shared_answer;
}

bool Has(const session::GameSession& s, std::string_view member) {
  return protocol::JsonHasMember(Answer(s), member) != 0;
}

double Real(const session::GameSession& s, std::string_view member) {
  return handlers::ReadReal(Answer(s), member);
}

bool ExchangeCoins(session::GameSession& s) {
  if (!On(s, "自动开元通宝") || !engine::FeatureUnlocked(s, "招财神符")) return true;
  if (!Query(s, RequestPlayerGetRuneInfo)) return false;
  // The exchange is sent only when the answer has ingot equal to 0 and coins above 0. For example,
  // ingot 0 with coins 10 sends; ingot 1 does not.
  if (!Has(s, "ingot") || !handlers::NumbersEqual(Real(s, "ingot"), 0) ||
      !(Real(s, "coins") > 1e-7)) {
    return true;
  }
  RequestPlayerIngotToCoins(s);
  return CanGoOn(s);
}

// Under the claim runs' guard: a push during it claims after it, on the state it left.
void ClaimAwards(session::GameSession& s) {
  // The award state stays as known until the answer replaces it: a push after an
  // unanswered query must not take every award as open.
  s.player.active_num = 0;
  // The daily quest info is asked for first; ClaimDailyAwards claims from the state it leaves.
  RequestDailyQuestInfo(s);
  if (!CanGoOn(s)) return;
  handlers::ClaimDailyAwards(s, "[日常助手]", [&s] { return CanGoOn(s); });
}

bool TakeAwards(session::GameSession& s) {
  if (!On(s, "自动日常奖励") || !engine::FeatureUnlocked(s, "日常助手")) return true;
  handlers::RunUnlessBusy(s, handlers::kDailyAwardClaims, ClaimAwards);
  return CanGoOn(s);
}

bool CheckIn(session::GameSession& s) {
  if (!On(s, "自动每日签到") || !engine::FeatureUnlocked(s, "每日签到")) return true;
  if (!Query(s, RequestCheckinGetInfo)) return false;
  // Without now_month there is no answer to decide from.
  if (!Has(s, "now_month")) return true;
  const platform::DateTime today = GameToday(s);
  // CheckinDue decides from the month value and today's day of the game date.
  if (!CheckinDue(handlers::ReadInt64(Answer(s), "now_month"), today.day)) return true;
  RequestCheckinCheckin(s, today.month, today.day);
  return CanGoOn(s);
}

bool Worship(session::GameSession& s) {
  if (!On(s, "自动名人膜拜") || !engine::FeatureUnlocked(s, "名人堂")) return true;
  if (!Query(s, RequestWorshipCelebritys)) return false;
  // Worship needs a positive left_num in the answer.
  if (!Has(s, "left_num") || !(Real(s, "left_num") > 1e-7)) return true;
  const int32_t times = handlers::ReadInt(Answer(s), "left_num");
  const Celebrity target = ChooseCelebrity(protocol::JsonGetMember(Answer(s), "players"),
                                           session::SettingText(s.settings, "膜拜人名"));
  // A chosen target whose fight_num is not positive is not worshipped.
  if (!(target.fight_num > 1e-7)) return true;
  // The count is a byte of the answer.
  for (int32_t i = 0; i < times; ++i) {
    app::LogLine(s, "[名人堂]", "膜拜:" + target.nick);
    RequestWorshipWorship(s, target.pid);
    if (!CanGoOn(s)) return false;
  }
  return true;
}

// The last entry of a list in the answer: its pid, or none.
bool LastPid(const session::GameSession& s, std::string_view list, int64_t& pid) {
  // Returns false for an empty or missing list; otherwise the pid of its last entry.
  const protocol::JsonValue entries = protocol::JsonGetMember(Answer(s), list);
  const int n = protocol::JsonArrayLength(entries);
  if (n < 1) return false;
  pid = handlers::ReadInt64(protocol::JsonArrayElement(entries, n - 1), "pid");
  return true;
}

bool SendFlower(session::GameSession& s, int64_t pid, bool logged, const std::string& name) {
  s.responses.answered = 0;
  if (logged) app::LogLine(s, "[鲜花]", "赠送：" + name);
  RequestFlowerSend(s, pid, 0);
  if (!CanGoOn(s)) return false;
  // An answered send clears can_send_flower, so later passes skip gifting; after an unanswered one
  // the flag stays 1 and a later pass tries again.
  if (s.responses.answered != 0) s.run_state.can_send_flower = 0;
  return true;
}

bool GiveFlower(session::GameSession& s) {
  if (!On(s, "自动好友送花") || s.run_state.can_send_flower != 1) return true;
  const std::string name = session::SettingText(s.settings, "好友送花名单");
  int64_t pid = 0;
  // With no name or "随机人名", the flower goes back to the last sender, or else to the last friend in
  // the list.
  if (name.empty() || name == "随机人名") {
    if (!Query(s, RequestFlowerGetFlowerInfo)) return false;
    // A flower back to the last sender, without a line.
    if (LastPid(s, "flowers", pid)) return SendFlower(s, pid, false, name);
    if (!Query(s, RequestFriendGetFriendList)) return false;
    if (!LastPid(s, "friends", pid)) return true;
    return SendFlower(s, pid, true, name);
  }
  if (!Query(s, RequestFriendGetFriendList)) return false;
  const protocol::JsonValue friends = protocol::JsonGetMember(Answer(s), "friends");
  const int n = protocol::JsonArrayLength(friends);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue entry = protocol::JsonArrayElement(friends, i);
    const std::string nickname = handlers::ReadText(entry, "nickname");
    // The first friend whose nickname equals the setting exactly gets the flower; with no match
    // nothing is sent.
    if (nickname == name) return SendFlower(s, handlers::ReadInt64(entry, "pid"), true, nickname);
  }
  return true;
}

bool TakeRankingAwards(session::GameSession& s) {
  if (!On(s, "自动排行奖励") || !engine::FeatureUnlocked(s, "排行榜")) return true;
  struct Ranking {
    int (*query)(session::GameSession&);
    int32_t type;
  };
  const std::array<Ranking, 4> rankings = {{{RequestChartsFightNumCharts, 0},
                                            {RequestChartsFameCharts, 1},
                                            {RequestChartsActiveCharts, 2},
                                            {RequestChartsGroupCharts, 3}}};
  for (const Ranking& r : rankings) {
    // The guild chart, type 3, is asked for only by a player in a guild.
    if (r.type == 3 && s.group.group_id <= 0) continue;
    if (!Query(s, r.query)) return false;
    // An award is claimed only when the chart answer has a positive num.
    if (!Has(s, "num") || !(Real(s, "num") > 1e-7)) continue;
    RequestChartsAward(s, r.type);
    if (!CanGoOn(s)) return false;
  }
  return true;
}

bool OfferIncense(session::GameSession& s) {
  if (s.group.group_id <= 0 || !On(s, "自动帮派上香")) return true;
  if (!Query(s, RequestGroupAgoraGetGodsInfo)) return false;
  // Incense is offered only when the answer's incense_type is 0.
  if (!Has(s, "incense_type") || !handlers::NumbersEqual(Real(s, "incense_type"), 0)) return true;
  RequestGroupAgoraIncense(s, session::SettingInt(s.settings, "帮派上香类别"));
  return CanGoOn(s);
}

bool Donate(session::GameSession& s) {
  if (s.group.group_id <= 0 || !On(s, "自动帮派捐献")) return true;
  if (!Query(s, RequestGroupGetDonationList)) return false;
  if (!Has(s, "donation_for_day")) return true;
  // The daily limit comes from column 3 of GroupWarehouseLevelList for the warehouse level.
  const int64_t limit = handlers::GameDataInt("GroupWarehouseLevelList",
                                              handlers::ReadInt(Answer(s), "warehouse_level"), 3);
  const int64_t amount = DonationAmount(handlers::ReadInt(Answer(s), "donation_for_day"), limit,
                                        session::SettingInt(s.settings, "帮派捐献额度"));
  // An amount below 1 or above the player's coins is not donated.
  if (amount < 1 || s.player.coins < amount) return true;
  RequestGroupDonation(s, amount);
  return CanGoOn(s);
}

bool AcceptQuests(session::GameSession& s) {
  if (!On(s, "自动支线任务")) return true;
  RequestSideQuestGetNoAwardSideQuestList(s);
  if (!CanGoOn(s)) return false;
  AcceptSideQuests(s);
  return CanGoOn(s);
}

}  // namespace

void RunDailyHelper(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.run_state.daily_helper_done != 0 || s.state != 3) return;

  // A fixed order, because the steps share the answer slot. The two lambdas wrap runs that return
  // nothing and report whether the session can go on.
  const std::array<bool (*)(session::GameSession&), 11> steps = {{
      ExchangeCoins,
      TakeAwards,
      CheckIn,
      [](session::GameSession& g) {
        RunVoucherShop(g);
        return CanGoOn(g);
      },
      Worship,
      GiveFlower,
      TakeRankingAwards,
      OfferIncense,
      Donate,
      [](session::GameSession& g) {
        RunGroupStudy(g);
        return CanGoOn(g);
      },
      AcceptQuests,
  }};
  for (auto step : steps) {
    if (!step(s)) return;
  }
  // Set only after every step returned true.
  s.run_state.daily_helper_done = 1;
}

}  // namespace chores
