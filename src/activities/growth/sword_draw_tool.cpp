/*
 * Runs the copper sword draw started from the 一键铜币拔剑 controls. A click during a run only resets
 * the caption, which the draw loop reads before each turn. Otherwise, after checks on other
 * running work, the feature and the budget, the click marks the session busy with RunMark and runs
 * DrawRun. DrawRun surveys the bag and may devour weak souls into a target. It then draws by the
 * chosen mode while coins stay above 500 and above the floor the budget leaves, and while its own
 * spending fits the budget.
 */
#include "activities/growth/sword_draw_tool.h"

#include <limits>
#include <memory>

#include "activities/events/event_frame.h"
#include "activities/growth/sword_soul_bag.h"
#include "activities/growth/sword_soul_requests.h"
#include "app/log_writer.h"
#include "app/program_context.h"
#include "engine/game_data_lookups.h"
#include "handlers/handler_family.h"
#include "platform/services.h"

namespace growth {

namespace {

constexpr const char* kTag = "[剑心]";
constexpr int64_t kLeastCoins = 500;
constexpr int32_t kAllLit = 31;
constexpr int32_t kDevourBelowLevel = 5;

enum Mode { kIronOnly = 0, kHighest = 1, kAllLitMode = 2 };

void Warn(const char* text) {
  platform::Ui().ShowMessageBox("提示", text, platform::MessageIcon::Warning);
}

// The run's mark on the session and the idle caption, put back at every end.
class RunMark {
 public:
  // Built just before DrawRun and destroyed after it, so every return clears sword_draw_busy and
  // restores the start caption.
  RunMark(session::GameSession& s, SwordDrawControls& controls) : s_(s), controls_(controls) {
    s_.run_state.sword_draw_busy = 1;
    controls_.SetCaption(kStopDrawCaption);
  }
  ~RunMark() {
    s_.run_state.sword_draw_busy = 0;
    controls_.SetCaption(kStartDrawCaption);
  }
  RunMark(const RunMark&) = delete;
  RunMark& operator=(const RunMark&) = delete;

 private:
  session::GameSession& s_;
  SwordDrawControls& controls_;
};

// The rewrite of the lit boxes in the all-lit mode, so that the cheapest box that
// completes the row is drawn.
int32_t AllLitRewrite(int32_t box_state) {
  // Only the listed states are rewritten, and any other state stays as it is. For example, 27
  // becomes 3 and 12 stays 12.
  switch (box_state) {
    case 29:
    case 30:
    case 25:
    case 17:
      return 1;
    case 27:
    case 19:
      return 3;
    case 21:
      return 5;
    default:
      return box_state;
  }
}

// How a draw or a run of five boxes left the turns.
enum class Turn { kGoOn, kTurnsOver, kRunOver };

class DrawRun {
 public:
  DrawRun(session::GameSession& s, SwordDrawControls& controls, int64_t budget)
      : s_(s), controls_(controls), budget_(budget), floor_(s.player.coins - budget) {}

  void Run() {
    if (!FetchAndSurvey(s_, bag_, MayTarget())) return;
    // The keep quality is read again at each devour decision through the lambda, not fixed here.
    if (bag_.target.place >= 0 && controls_.KeepQuality() >= 1) {
      bool go_on = true;
      const bool devoured =
          DevourIntoTarget(s_, s_.responses.sword_soul_info, bag_,
                           {kDevourBelowLevel, [this] { return controls_.KeepQuality(); }}, go_on);
      if (!go_on) return;
      if (devoured && !FetchAndSurvey(s_, bag_, MayTarget())) return;
    }
    if (BagFull()) return;
    // Drawing starts from the box state the survey left in sword_soul_info, and each answered draw
    // replaces it.
    box_state_ = handlers::ReadInt(s_.responses.sword_soul_info, "box_state");
    Turn turn = Turn::kGoOn;
    while (turn == Turn::kGoOn && s_.player.coins > kLeastCoins && s_.player.coins > floor_ &&
           controls_.Caption() == kStopDrawCaption) {
      turn = OneTurn();
    }
    // kRunOver returns quietly; the other endings reset the caption and log the end here.
    if (turn == Turn::kRunOver) return;
    controls_.SetCaption(kStartDrawCaption);
    app::LogLine(s_, kTag, "拔剑结束");
  }

 private:
  TargetFilter MayTarget() {
    return [this](const SoulKind& kind) {
      // Gold souls can be targets unless the keep-gold-out box is ticked.
      return kind.quality != kGoldQuality || !controls_.KeepGoldOut();
    };
  }

  // The coins are the server's word and may never change; what the run paid for its
  // answered draws is its own, and never passes the budget the user typed.
  bool BudgetPays(int32_t box) const { return spent_ + BoxPrice(box) <= budget_; }

  bool BagFull() {
    if (bag_.count < kSoulBagPlaces) return false;
    Warn("剑心背包满了，无法拔剑");
    return true;
  }

  // False when the session can no longer go on; `answered` when the draw came back.
  bool Draw(int32_t box, bool& answered) {
    protocol::JsonParse(s_.responses.shared_answer, "{}");
    RequestSwordSoulDraw(s_, box, 0, 0);
    if (!events::CanGoOn(s_)) return false;
    drawn_ = s_.responses.shared_answer;
    answered = protocol::JsonHasMember(drawn_, "box_state") != 0;
    // Only answered draws count against the budget.
    if (answered) spent_ += BoxPrice(box);
    if (answered) box_state_ = handlers::ReadInt(drawn_, "box_state");
    return true;
  }

  DrawnSoul Take() { return TakeDrawnSoul(s_, drawn_, bag_, controls_.KeepQuality(), MayTarget()); }

  Turn OneTurn() {
    switch (controls_.DrawMode()) {
      case kIronOnly:
        box_state_ = 1;
        break;
      case kAllLitMode:
        // At kAllLit or above, a draw from each box comes first, and when that leaves turns going,
        // the usual draw follows it in the same turn.
        if (box_state_ >= kAllLit) {
          if (const Turn five = FiveBoxes(); five != Turn::kGoOn) return five;
        } else {
          box_state_ = AllLitRewrite(box_state_);
        }
        break;
      default:
        break;
    }
    const int32_t box = BoxForState(box_state_);
    // The budget is checked before the coins: a box the budget cannot pay ends the turns quietly,
    // while too few coins brings a warning and ends the run.
    if (!BudgetPays(box)) return Turn::kTurnsOver;
    app::LogLine(s_, kTag, BoxLogText(box));
    if (s_.player.coins < BoxPrice(box)) {
      Warn("铜钱不足，无法继续拔剑");
      return Turn::kRunOver;
    }
    bool answered = false;
    if (!Draw(box, answered)) return Turn::kRunOver;
    if (!answered) return Turn::kTurnsOver;
    const DrawnSoul outcome = Take();
    if (outcome == DrawnSoul::kLost) return Turn::kRunOver;
    if (outcome == DrawnSoul::kTargetFull) {
      app::LogLine(s_, kTag, bag_.target.name + "剑心满10级了，请重新开始拔剑");
      return Turn::kRunOver;
    }
    return BagFull() ? Turn::kRunOver : Turn::kGoOn;
  }

  // One draw from each box.
  Turn FiveBoxes() {
    for (int32_t box = 0; box < kBoxCount; ++box) {
      if (!BudgetPays(box)) return Turn::kTurnsOver;
      if (s_.player.coins < BoxPrice(box)) {
        Warn("铜钱不足，无法继续拔剑");
        return Turn::kRunOver;
      }
      app::LogLine(s_, kTag, BoxLogText(box));
      bool answered = false;
      if (!Draw(box, answered)) return Turn::kRunOver;
      // An unanswered draw returns kGoOn, leaving the loop's own conditions to decide whether to
      // go on.
      if (!answered) return Turn::kGoOn;
      // A target filled here does not end the run.
      if (Take() == DrawnSoul::kLost) return Turn::kRunOver;
      if (BagFull()) return Turn::kRunOver;
    }
    return Turn::kGoOn;
  }

  session::GameSession& s_;
  SwordDrawControls& controls_;
  const int64_t budget_;
  const int64_t floor_;
  int64_t spent_ = 0;
  SoulBag bag_;
  int32_t box_state_ = 0;
  protocol::JsonValue drawn_;
};

}  // namespace

int32_t ReadBudget(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  // kCap is one above INT32_MAX, so long digit strings saturate: "99999999999" gives 2147483647
  // and "-99999999999" gives -2147483648. Reading stops at the first non-digit, so "12ab" gives 12
  // and an empty text gives 0.
  constexpr int64_t kCap = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min(kCap, value * 10 + (text[i] - '0'));
  }
  if (negative) return static_cast<int32_t>(-value);
  return static_cast<int32_t>(std::min(value, kCap - 1));
}

void OnSwordDrawButtonClicked(SwordDrawControls& controls) {
  if (!app::HasProgram()) return;
  const std::shared_ptr<session::GameSession> held = app::Program().session;
  if (!held || (held->state != 2 && held->state != 3)) return;
  session::GameSession& s = *held;
  // A second click, or a run still marked busy, only resets the caption; the running loop sees it
  // at its next check.
  if (controls.Caption() == kStopDrawCaption || s.run_state.sword_draw_busy != 0) {
    controls.SetCaption(kStartDrawCaption);
    return;
  }
  // A pass draws and reads the same souls, and a training shares the answered flag and
  // the answer slot.
  if (s.run_state.copper_training_busy != 0) {
    app::LogLine(s, kTag, "一键铜币培养进行中，请在培养结束后再拔剑");
    return;
  }
  if (s.run_state.pass_busy != 0) {
    app::LogLine(s, kTag, "挂机中，请在本轮挂机结束后再拔剑");
    return;
  }
  if (!engine::FeatureUnlocked(s, "剑心")) {
    Warn("等级太低，还未开通拔剑功能！");
    return;
  }
  const int64_t budget = ReadBudget(controls.BudgetText());
  // Only a budget above the coins is refused. A negative budget passes this check, but its floor
  // then lies above the coins, so no draw is made.
  if (s.player.coins - budget < 0) {
    Warn("铜币不足，重新设置");
    controls.FocusBudget();
    return;
  }
  RunMark mark(s, controls);
  DrawRun(s, controls, budget).Run();
}

}  // namespace growth
