/*
 * Runs copper skeleton training for one picked role when its button is pressed, and stops a run
 * when pressed again. OnTrainingButtonClicked checks the session state, the busy flags, the
 * feature, the role and the budget, then holds a RunGuard while Train works. The guard's caption
 * is also the run flag that Train's loop reads before each round, so a press in mid-run ends it
 * after the round in hand. Train reads the role's values, saves any unsaved result first, then
 * trains, logs the gains and saves round by round until the rounds or the cap run out. A finished
 * run refreshes the role's info and fighter count, then the player panel.
 */
#include "activities/chores/copper_training.h"

#include <cctype>
#include <limits>

#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "engine/game_data_lookups.h"
#include "handlers/growth_requests.h"
#include "handlers/handler_family.h"
#include "platform/services.h"

namespace chores {

namespace {

constexpr const char* kTag = "[根骨培养]";
constexpr const char* kIdle = "开始培养";
constexpr const char* kRunning = "停止培养";
// Coins per round: the budget is divided by it, so 2999 gives 2 rounds and anything under 1000
// gives none.
constexpr int64_t kRoundCost = 1000;
constexpr int kModuleFighters = 11;
// Tolerance for the real numbers read from answers, used in the cap test and in the test for
// unsaved values.
constexpr double kSlack = 1e-7;

void Refuse(const std::string& text) {
  platform::Ui().ShowMessageBox("提示", text, platform::MessageIcon::Warning);
}

// Holds the pass flag, the run's mark and the running caption for a run, and sets them
// back at its every end.
class RunGuard {
 public:
  // After a stop press resets the caption, these flags still make BusyWith refuse a new start
  // until Train actually returns.
  RunGuard(session::GameSession& s, const TrainingControls& c) : s_(s), c_(c) {
    c_.set_caption(kRunning);
    s_.run_state.pass_busy = 1;
    s_.run_state.copper_training_busy = 1;
  }
  // Runs on each return out of the block in OnTrainingButtonClicked, the broken ones included, so
  // the flags drop and the caption goes back to idle.
  ~RunGuard() {
    s_.run_state.pass_busy = 0;
    s_.run_state.copper_training_busy = 0;
    c_.set_caption(kIdle);
  }
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;

 private:
  session::GameSession& s_;
  const TrainingControls& c_;
};

// What a press cannot start inside, as its log line says; none when nothing runs.
const char* BusyWith(const session::RunStateRecord& run) {
  if (run.copper_training_busy != 0) return "上一次培养还在等待回应，请稍后再开始";
  if (run.sword_draw_busy != 0) return "一键铜币拔剑进行中，请在拔剑结束后再培养";
  if (run.pass_busy != 0) return "挂机中，请在本轮挂机结束后再培养";
  return nullptr;
}

// True only when all three values reach the cap less kSlack; with cap 60, the values 60, 61 and
// 59.9 give false.
bool AtCap(const protocol::JsonValue& values, double cap) {
  for (const char* member : {"blood", "skeleton", "meridians"}) {
    if (handlers::ReadReal(values, member) - cap < -kSlack) return false;
  }
  return true;
}

// The kept values take the saved ones.
void TakeSaved(session::GameSession& s, const protocol::JsonValue& from) {
  protocol::JsonValue& kept = s.responses.shared_answer;
  for (const char* member : {"blood", "meridians", "skeleton"}) {
    protocol::JsonSetMember(kept, member, handlers::ReadReal(from, std::string(member) + "_temp"));
  }
}

// Truncates toward zero: now 12.8 and before 10 give "2", and a loss of 0.5 gives "0".
std::string Gain(double now, double before) {
  return std::to_string(static_cast<int64_t>(now - before));
}

// kBroken skips the closing refresh and the "培养结束" line; reaching the cap inside the loop counts
// as kFinished, but being at the cap before any round counts as kBroken.
enum class End { kFinished, kBroken };

End Train(session::GameSession& s, const TrainingControls& c, int32_t partner, int64_t rounds,
          double cap) {
  // Emptied first so that an earlier answer cannot pass for this role's skeleton values.
  protocol::JsonParse(s.responses.shared_answer, "{}");
  handlers::RequestRoleGetSkeleton(s, partner);
  if (!events::CanGoOn(s)) return End::kBroken;
  // Copied because the save request below may answer into the same slot.
  const protocol::JsonValue found = s.responses.shared_answer;
  // Nonzero temp values are a result trained but not saved; it is saved before training so the
  // gains are measured against it.
  if (handlers::ReadReal(found, "blood_temp") > kSlack ||
      handlers::ReadReal(found, "meridians_temp") > kSlack ||
      handlers::ReadReal(found, "skeleton_temp") > kSlack) {
    // Cleared so only this save's answer can set it; left unanswered, the run ends as broken.
    s.responses.answered = 0;
    handlers::RequestRoleSaveSkeleton(s, partner, 1);
    if (!events::CanGoOn(s) || s.responses.answered == 0) return End::kBroken;
    // The found object is put back and its temp values become the current ones, as the save made
    // them.
    s.responses.shared_answer = found;
    TakeSaved(s, found);
  }
  if (AtCap(s.responses.shared_answer, cap)) {
    app::LogLine(s, kTag, "培养到上限了");
    return End::kBroken;
  }
  // The values as last saved: the shared slots take other answers during the waits.
  protocol::JsonValue kept = s.responses.shared_answer;
  // The caption is read before each round, so a stop press takes effect after the round in hand;
  // zero rounds skip the loop and still finish.
  for (int64_t r = 0; r < rounds && c.caption() == kRunning; ++r) {
    protocol::JsonParse(s.responses.shared_answer2, "{}");
    s.responses.answered = 0;
    app::LogLine(s, kTag, "铜钱培养");
    handlers::RequestRoleTrainSkeleton(s, -1, 0, partner);
    if (!events::CanGoOn(s)) return End::kBroken;
    if (s.responses.answered == 0) {
      app::LogLine(s, kTag, "培养出错");
      return End::kBroken;
    }
    // Copied before the save, whose answer may replace the slot.
    const protocol::JsonValue trained = s.responses.shared_answer2;
    app::LogLine(
        s, kTag,
        "气血+" +
            Gain(handlers::ReadReal(trained, "blood_temp"), handlers::ReadReal(kept, "blood")) +
            ",骨络+" +
            Gain(handlers::ReadReal(trained, "skeleton_temp"),
                 handlers::ReadReal(kept, "skeleton")) +
            ",经脉+" +
            Gain(handlers::ReadReal(trained, "meridians_temp"),
                 handlers::ReadReal(kept, "meridians")));
    s.responses.answered = 0;
    app::LogLine(s, kTag, "保存");
    handlers::RequestRoleSaveSkeleton(s, partner, 1);
    if (!events::CanGoOn(s) || s.responses.answered == 0) return End::kBroken;
    // Rebuilds the base from kept plus the trained temp values, and kept takes it, so the next
    // round's gains start from this save.
    s.responses.shared_answer = kept;
    TakeSaved(s, trained);
    kept = s.responses.shared_answer;
    // Reached during the run, the cap ends the loop but still lets the closing refresh run.
    if (AtCap(kept, cap)) {
      app::LogLine(s, kTag, "培养到上限了");
      break;
    }
  }
  return End::kFinished;
}

}  // namespace

// "  +12abc" gives 12, "-5" gives -5, and "" or "abc" gives 0; once the value would pass the int64
// maximum it stays there, and a negative one ends at minus the maximum.
int64_t ReadBudget(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  int64_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    const int digit = text[i] - '0';
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return negative ? -value : value;
}

void OnTrainingButtonClicked(const std::shared_ptr<session::GameSession>& current,
                             const TrainingControls& c) {
  // The copy keeps the session alive through every wait even if current is reset meanwhile.
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  // In any other session state the press is ignored silently.
  if (s.state != 2 && s.state != 3) return;
  // A press while running only sets the caption back; the run itself ends at Train's next check.
  if (c.caption() == kRunning) {
    c.set_caption(kIdle);
    return;
  }
  // Inside another run's wait the shared answers and the answered flag are that run's.
  if (const char* busy = BusyWith(s.run_state)) {
    app::LogLine(s, kTag, busy);
    return;
  }
  if (!engine::FeatureUnlocked(s, "根骨")) {
    Refuse("等级太低，还未开通根骨培养功能！");
    return;
  }
  const std::optional<int64_t> picked = c.partner();
  if (!picked) return;
  const auto partner = static_cast<int32_t>(*picked);
  const int64_t budget = ReadBudget(c.budget_text());
  // A negative budget or one above the coins held is refused and the box focused; 0 passes and
  // runs no rounds.
  if (budget < 0 || budget > s.player.coins) {
    Refuse("铜币不足，重新设置");
    c.focus_budget();
    return;
  }
  // Level 10 gives a cap of 60 for each of the three values.
  const double cap = static_cast<double>(s.player.level) * 4 + 20;
  {
    const RunGuard guard(s, c);
    if (Train(s, c, partner, budget / kRoundCost, cap) == End::kBroken) return;
    handlers::RequestRoleGetRoleInfo(s, partner, 1);
    if (!events::CanGoOn(s)) return;
    handlers::RequestRoleGetModuleFighterNum(s, kModuleFighters);
    if (!events::CanGoOn(s)) return;
  }
  app::LogLine(s, kTag, "培养结束");
  c.refresh_player_panel();
}

}  // namespace chores
