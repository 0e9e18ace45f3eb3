#include "activities/events/run_peak_duel.h"

#include <string>

#include "activities/events/event_frame.h"
#include "activities/events/peak_duel_bracket.h"
#include "activities/events/peak_duel_requests.h"
#include "app/log_writer.h"
#include "engine/game_data_lookups.h"
#include "handlers/handler_busy_guard.h"
#include "road/connection.h"
#include "road/cross_link.h"
#include "session/settings_access.h"

namespace events {

namespace {

constexpr const char* kTag = "[跨服巅峰]";
constexpr int32_t kSameServer = 4;
constexpr int32_t kLoggedInLate = 3;
constexpr int kPlaces = 64;
constexpr double kSlack = 1e-7;

// A caller further up the stack may be waiting on the cross-server link (another
// cross event this run interrupted): its link stays, whatever this run finds.
bool CrossLinkAwaited(const session::GameSession& s) {
  for (const auto& wait : s.connection.waits) {
    if (wait->link == 1) return true;
  }
  return false;
}

void DropCrossLink(session::GameSession& s) {
  session::RetireLink(s.connection.cross_link);
  s.connection.cross_buffer.clear();
}

// A position's entry of "players".
protocol::JsonValue Place(const protocol::JsonValue& info, int position) {
  return protocol::JsonArrayElement(protocol::JsonGetMember(info, "players"), position);
}

// Backs the stronger of two places (the second on equal powers); false when the run
// can no longer go on.
bool Back(session::GameSession& s, const protocol::JsonValue& info, const PeakDuelPair& pair,
          bool cross) {
  const protocol::JsonValue a = Place(info, pair.a);
  const protocol::JsonValue b = Place(info, pair.b);
  const int32_t power_a = PlayerFightPower(s, protocol::JsonMemberInt64(a, "pid"));
  if (!CanGoOn(s)) return false;
  const int32_t power_b = PlayerFightPower(s, protocol::JsonMemberInt64(b, "pid"));
  if (!CanGoOn(s)) return false;
  const protocol::JsonValue& backed = power_a > power_b ? a : b;
  app::LogLine(s, kTag, "投注支持：" + protocol::JsonMemberText(backed, "nickname"));
  RequestPeakDuelSupport(s, protocol::JsonMemberInt(backed, "index"), cross);
  return CanGoOn(s);
}

void Run(const std::shared_ptr<session::GameSession>& held) {
  session::GameSession& s = *held;
  session::PeakDuelBlock& block = s.events.peak_duel;
  // A FuncList without the row counts as locked.
  if (!engine::FeatureUnlocked(s, "巅峰对决")) return;
  if (s.state != 3) return;
  if (!session::SettingBool(s.settings, "自动跨服巅峰")) return;
  if (block.window != 0) return;

  if (s.cross_state == kLoggedInLate && !CrossLinkAwaited(s)) {
    DropCrossLink(s);
    s.cross_state = 0;
  }
  // The event this run bets on; a start of another one may re-arm the block meanwhile.
  const int32_t variant = block.variant;
  const bool cross = variant != kSameServer;
  if (cross) {
    session::EnsureCrossServerLink(held, variant);
    if (!CanGoOn(s)) return;
  }

  protocol::JsonParse(s.responses.shared_answer, "{}");
  RequestPeakDuelInfo(s, cross);
  if (!CanGoOn(s)) return;
  const protocol::JsonValue info = s.responses.shared_answer;
  if (!protocol::JsonHasMember(info, "state")) {
    // The next run connects again.
    if (cross && !CrossLinkAwaited(s)) {
      DropCrossLink(s);
      session::MarkCrossLinkLost(s);
    }
    app::LogLine(s, kTag, "获取信息失败");
    return;
  }
  if (protocol::JsonArrayLength(protocol::JsonGetMember(info, "players")) < kPlaces) {
    app::LogLine(s, kTag, "人员数量不足");
    return;
  }

  protocol::JsonParse(s.responses.shared_answer2, "{}");
  RequestPeakDuelSupports(s, cross);
  if (!CanGoOn(s)) return;
  const protocol::JsonValue supports = s.responses.shared_answer2;
  if (!protocol::JsonHasMember(supports, "round1")) {
    app::LogLine(s, kTag, "未获取到投注信息");
    return;
  }

  const int32_t state = protocol::JsonMemberInt(info, "state");
  if (const int round = PeakDuelRound(state); round > 0) {
    const std::string member = "round" + std::to_string(round);
    if (protocol::JsonMemberDouble(supports, member) + 1 > kSlack) return;
    const PeakDuelPair pair = ChoosePeakDuelPair(info, round);
    if (pair.kind == PeakDuelPair::kTooFewResults) return;
    if (pair.kind == PeakDuelPair::kPair && !Back(s, info, pair, cross)) return;
  }
  // A block re-armed for another event (or closed) meanwhile is left as the notification
  // set it: its own run, kept behind this one, finds it due.
  if (block.variant == variant) {
    block.window = variant == kSameServer && state >= 0 && state <= 9 ? kPeakDuelAgainSeconds : -1;
  }
  RequestPeakDuelLeave(s, cross);
}

}  // namespace

int32_t PlayerFightPower(session::GameSession& s, int64_t pid) {
  protocol::JsonParse(s.responses.shared_answer2, "{}");
  RequestOtherPlayerInfo(s, pid);
  const protocol::JsonValue answer = s.responses.shared_answer2;
  static constexpr const char* kPlaced[] = {"pos0_role", "pos1_role", "pos2_role", "pos3_role",
                                            "pos4_role", "pos5_role", "pos6_role", "pos7_role",
                                            "pos8_role", "assist1",   "assist2",   "assist3"};
  int32_t sum = 0;
  const protocol::JsonValue roles = protocol::JsonGetMember(answer, "roles");
  for (int i = 0, n = protocol::JsonArrayLength(roles); i < n; ++i) {
    const protocol::JsonValue role = protocol::JsonArrayElement(roles, i);
    const double id = protocol::JsonMemberInt(role, "role_id");
    for (const char* place : kPlaced) {
      if (!protocol::JsonHasMember(answer, place)) continue;
      const double placed = protocol::JsonMemberDouble(answer, place);
      if (id - placed > kSlack || placed - id > kSlack) continue;
      sum = static_cast<int32_t>(static_cast<int64_t>(sum) +
                                 protocol::JsonMemberInt(role, "fight_num"));
      break;
    }
  }
  return sum;
}

void RunPeakDuel(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  // A start notification may come inside a run's own waits: it waits its turn, and by
  // then the run has set the countdown.
  handlers::RunUnlessBusy(*held, "RunPeakDuel", [](session::GameSession& s) {
    if (const std::shared_ptr<session::GameSession> kept = s.weak_from_this().lock()) Run(kept);
  });
}

}  // namespace events
