#include "activities/combat/run_rabbit_treasure.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "activities/chores/time_reached.h"
#include "activities/combat/rabbit_treasure_requests.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "engine/battle_runner.h"
#include "engine/defeat_records.h"
#include "engine/event_schedule.h"
#include "engine/game_data_lookups.h"
#include "engine/town_moves.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "session/settings_access.h"

namespace combat {

namespace {

using events::CanGoOn;

constexpr const char* kTag = "[宝藏密境]";
constexpr const char* kStages = "RabbitTreasureList";
constexpr int64_t kStaminaPerFight = 40;
constexpr int32_t kLeastLevel = 50;
// The stage fought first, while the player has none.
constexpr int32_t kFirstStage = 5;
constexpr int kFailuresPerLoop = 3;
constexpr int64_t kDailyTries = 3;
constexpr double kSlack = 1e-7;

// The fights that the stamina above the reserve pays for; 0 when it pays for none or
// stays below the start the user set.
int64_t Budget(const session::GameSession& s) {
  const int64_t stamina = int64_t{s.player.physical} + s.player.extra_physical;
  const int64_t start = session::SettingInt(s.settings, "宝藏密境开始体力");
  const int64_t reserve = session::SettingInt(s.settings, "宝藏密境预留体力");
  if (stamina < kStaminaPerFight || stamina < start || stamina - reserve - kStaminaPerFight < 0) {
    return 0;
  }
  return (stamina - reserve) / kStaminaPerFight;
}

protocol::JsonValue Stages(const session::GameSession& s) {
  return protocol::JsonGetMember(s.responses.rabbit_treasure_info, "mission");
}

bool Starred(const protocol::JsonValue& stage) {
  return handlers::ReadReal(stage, "stars") > kSlack;
}

class Run {
 public:
  explicit Run(session::GameSession& s)
      : s_(s),
        kind_(handlers::AsInt(handlers::ProtocolConstant("Battle.BATTLE_TYPE_RABBIT_TREASURE"))) {}

  // The chosen stage, again and again; false when the routine ends.
  bool ChosenStage(int64_t turns) {
    n_ = turns;
    const int32_t chosen = session::SettingInt(s_.settings, "宝藏密境副本");
    for (int64_t turn = 0; turn < turns; ++turn) {
      if (Tries() < 1) return false;
      const int64_t before = battles_;
      if (chosen > 0) {
        const protocol::JsonValue stage = Find(chosen);
        if (Starred(stage) && !Blocked(chosen)) {
          if (!FightLoop(chosen, Mode::kRepeat)) return false;
          if (status_ == 2) engine::AddDefeatRecord(s_, kind_, chosen, -1);
        }
      }
      // A turn without a fight changes nothing that the next one reads.
      if (battles_ == before) return true;
      if (!Info()) return false;
    }
    return true;
  }

  // The stage after the player's last, one win a turn, else the cleared stages.
  void NextStages() {
    const int64_t turns = Budget(s_);
    if (turns < 1) return;
    n_ = turns;
    for (int64_t turn = 0; turn < turns; ++turn) {
      if (Tries() < 1) return;
      const int64_t before = battles_;
      const int32_t m = NextStage();
      bool won = false;
      if (m > 0 && !Blocked(m)) {
        if (!FightLoop(m, Mode::kOneWin)) return;
        // Spent: the turns left would not fight either.
        if (battles_ == before) return;
        if (status_ == 2) engine::AddDefeatRecord(s_, kind_, m, -1);
        won = status_ == 1;
      }
      if (won) continue;
      if (!Cleared()) return;
      if (battles_ == before) return;
    }
  }

 private:
  enum class Mode { kRepeat, kOneWin };

  // A server that counts the tries used below zero must not stretch one run past the
  // day's tries.
  int64_t Tries() const {
    return std::min<int64_t>(s_.counters.rabbit_treasure_times, kDailyTries - wins_);
  }

  bool Blocked(int32_t stage) { return engine::IsBlockedByDefeatRecord(s_, kind_, stage, -1) != 0; }

  bool Info() {
    RequestRabbitTreasureInfo(s_);
    return CanGoOn(s_);
  }

  protocol::JsonValue Find(int32_t id) const {
    const protocol::JsonValue stages = Stages(s_);
    const int count = protocol::JsonArrayLength(stages);
    for (int i = 0; i < count; ++i) {
      protocol::JsonValue stage = protocol::JsonArrayElement(stages, i);
      if (handlers::ReadInt(stage, "id") == id) return stage;
    }
    return {};
  }

  // The stage after the last one listed, or that one while the next needs a higher level.
  int32_t NextStage() const {
    const protocol::JsonValue stages = Stages(s_);
    const int count = protocol::JsonArrayLength(stages);
    if (count == 0) return kFirstStage;
    const int32_t last = handlers::ReadInt(protocol::JsonArrayElement(stages, count - 1), "id");
    const int64_t next = int64_t{last} + 1;
    const protocol::JsonValue row = handlers::GameDataRow(kStages, next);
    if (protocol::JsonGetType(row) == protocol::kJsonEmpty) return last;
    const double level = protocol::JsonAsDouble(protocol::JsonArrayElement(row, 2));
    return s_.player.level - level >= -kSlack ? static_cast<int32_t>(next) : last;
  }

  // The cleared stages from the highest down, as the list stood when this began. A lost
  // stage turns to the one below; one unstarred or held back ends the walk's progress.
  bool Cleared() {
    const protocol::JsonValue stages = Stages(s_);
    const int count = protocol::JsonArrayLength(stages);
    int c = 1;
    bool fought = false;
    for (int r = 0; r < count; ++r) {
      const int64_t budget = Budget(s_);
      if (budget < 1) return false;
      n_ = budget;
      const protocol::JsonValue stage = protocol::JsonArrayElement(stages, count - c);
      const int32_t id = handlers::ReadInt(stage, "id");
      if (!Starred(stage) || Blocked(id)) continue;
      if (!FightLoop(id, Mode::kOneWin)) return false;
      fought = true;
      if (status_ == 2) {
        engine::AddDefeatRecord(s_, kind_, id, -1);
        ++c;
      }
    }
    return !fought || Info();
  }

  // Fights a stage until a win (one win, or while tries and stamina last when
  // repeating) or the third fight not won; false when the routine ends.
  bool FightLoop(int32_t stage, Mode mode) {
    int failures = 0;
    while (Tries() >= 1 && n_ >= 1 && failures < kFailuresPerLoop) {
      app::LogLine(s_, kTag, "挑战：" + handlers::GameDataText(kStages, stage, 1));
      engine::RunBattle(s_, kind_, stage, false, true);
      status_ = s_.battle.status;
      ++battles_;
      if (!CanGoOn(s_)) return false;
      if (status_ == 1) {
        ++wins_;
        --s_.counters.rabbit_treasure_times;
        --n_;
        if (mode == Mode::kOneWin || Tries() < 1 || n_ < 1) return true;
      } else {
        ++failures;
      }
      if (engine::IsTimedEventDue(s_) != 0) {
        engine::RequestTownEnter(s_, s_.player.town_id);
        return false;
      }
    }
    return true;
  }

  session::GameSession& s_;
  const int32_t kind_;
  int64_t n_ = 0;  // the wins the stamina still pays for
  int64_t battles_ = 0;
  int64_t wins_ = 0;
  int status_ = 0;  // of the last fight, as the runner left it
};

}  // namespace

void RunRabbitTreasure(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!engine::FeatureUnlocked(s, "宝藏秘境")) return;
  if (engine::IsTimedEventDue(s) != 0) return;
  if (!session::SettingBool(s.settings, "自动宝藏密境")) return;
  if (s.counters.rabbit_treasure_times < 1) return;
  if (s.timers.sweep_countdown != 0) return;
  if (s.player.level < kLeastLevel) return;
  const int64_t turns = Budget(s);
  if (turns < 1) return;
  if (session::SettingBool(s.settings, "宝藏密境定时") &&
      !chores::IsTimeReached(session::SettingText(s.settings, "宝藏密境时间"))) {
    return;
  }
  if (protocol::JsonHasMember(s.responses.rabbit_treasure_info, "mission") == 0) {
    RequestRabbitTreasureInfo(s);
    if (!CanGoOn(s)) return;
  }
  if (s.counters.rabbit_treasure_times < 1) return;
  Run run(s);
  if (!run.ChosenStage(turns)) return;
  run.NextStages();
}

}  // namespace combat
