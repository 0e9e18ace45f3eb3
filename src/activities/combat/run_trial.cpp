/*
 * Drives the trial tower for one session: RunTrial repeats Climb while GateOpen holds, and stops
 * after the first step that is not a counted win. Climb reads the stored progress from
 * `s.responses.trial_info` and chooses between a fight and a sweep. It fights while fewer than
 * kLossesBeforeSweep losses stand in `s.counters.trial_fights`; otherwise it sweeps a layer
 * through Sweep, if SweepAllowed. Fight clears that loss count on a win, but only reports kWon
 * when the progress read afterwards is greater than before. Every request is followed by CanGoOn,
 * and the first false ends the step.
 */
#include "activities/combat/run_trial.h"

#include <compare>
#include <cstdint>
#include <string>

#include "activities/combat/trial_requests.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "engine/battle_runner.h"
#include "engine/event_schedule.h"
#include "engine/game_data_lookups.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "session/settings_access.h"

namespace combat {

namespace {

using events::CanGoOn;

constexpr const char* kTag = "[试练]";
// Layer key used when trial_info reports max_layer_key 0; later layers lie kLayerStep apart, so
// 10010, 20010, 30010 and so on.
constexpr int32_t kFirstLayer = 10010;
constexpr int32_t kLayerStep = 10000;
// An enemy order of 9 marks the layer as finished, so the next layer is considered; it is also the
// number of enemies counted per layer in TowerEnemies.
constexpr int32_t kLastEnemy = 9;
constexpr int32_t kLossesBeforeSweep = 3;

enum class Step { kWon, kEnd };

struct Layer {
  int32_t key = 0;
  int32_t trial = 0;
  std::string name;
};

// TrialList column 0 holds the trial id the requests take, and column 1 holds the name that is
// logged.
Layer ReadLayer(int32_t key) {
  return {key, handlers::GameDataInt("TrialList", key, 0),
          handlers::GameDataText("TrialList", key, 1)};
}

bool HasRow(int32_t key) {
  return protocol::JsonArrayLength(handlers::GameDataRow("TrialList", key)) > 0;
}

// Checked again before every Climb, so a change of session state, a timed event falling due or the
// setting being turned off ends the loop between wins.
bool GateOpen(const session::GameSession& s) {
  return s.state == 3 && engine::FeatureUnlocked(s, "试炼") && engine::IsTimedEventDue(s) == 0 &&
         session::SettingBool(s.settings, "自动试炼");
}

// Over 3 refreshes the sweep is always allowed; otherwise it needs the ingot-reset setting, at
// least one refresh and more than 10 ingots. With 2 refreshes, the setting on and 50 ingots it is
// allowed; with 0 refreshes it is not.
bool SweepAllowed(const session::GameSession& s) {
  const int32_t resets = s.counters.trial_refreshes;
  if (resets > 3) return true;
  return session::SettingBool(s.settings, "试练元宝重置") && resets > 0 && s.player.ingot > 10;
}

// The layer to sweep: 试练副本 when it lies below the highest layer reached.
void ChooseLayer(const session::GameSession& s, Layer& layer) {
  const int32_t chosen = session::SettingInt(s.settings, "试练副本");
  // With the tower at 40010 and 试练副本 set to 20010, layer 20010 is swept; a setting of 0, or one at
  // or above the current key, keeps the current layer.
  if (chosen > 0 && chosen < layer.key) layer = ReadLayer(chosen);
}

void Sweep(session::GameSession& s, int32_t trial, const std::string& prefix,
           const std::string& name) {
  // Each request runs only if the session could go on after the previous one; the closing
  // base-info request follows the auto sweep.
  RequestTrialGetTrialInfo(s, trial);
  if (!CanGoOn(s)) return;
  RequestTrialRefresh(s, trial);
  if (!CanGoOn(s)) return;
  app::LogLine(s, kTag, prefix + name);
  RequestTrialAuto(s, trial);
  if (!CanGoOn(s)) return;
  RequestTrialGetBaseInfo(s);
}

// Where the tower stands: layers by key, then enemies by order within a layer.
struct Progress {
  int32_t layer = 0;
  int32_t enemy = 0;
  // The defaulted comparison orders by layer first and then by enemy, so {20010, 1} > {10010, 9}.
  auto operator<=>(const Progress&) const = default;
};

Progress ReadProgress(const session::GameSession& s) {
  const int32_t layer = handlers::ReadInt(s.responses.trial_info, "max_layer_key");
  return {layer == 0 ? kFirstLayer : layer,
          handlers::ReadInt(s.responses.trial_info, "max_enemy_order")};
}

// The enemies of the whole tower: one pass climbs no more than that.
int64_t TowerEnemies() {
  int64_t layers = 0;
  // Counts the rows the iteration visits; 5 rows give a limit of 45 wins.
  handlers::ForEachGameDataRow("TrialList", [&layers](const protocol::JsonValue&) {
    ++layers;
    return false;
  });
  return layers * kLastEnemy;
}

// A win counts only when the tower climbed: a server that reports wins without
// advancing, or that goes back and forth, would otherwise hold the pass.
Step Fight(session::GameSession& s, int32_t trial) {
  const Progress before = ReadProgress(s);
  const int32_t type = handlers::AsInt(handlers::ProtocolConstant("Battle.BATTLE_TYPE_TRIAL"));
  engine::RunBattle(s, type, trial);
  if (!CanGoOn(s)) return Step::kEnd;
  // Status 2 counts one more loss; any status other than 1 ends the pass, and only status 1 clears
  // the loss count.
  if (s.battle.status == 2) ++s.counters.trial_fights;
  if (s.battle.status != 1) return Step::kEnd;
  s.counters.trial_fights = 0;
  RequestTrialGetBaseInfo(s);
  if (!CanGoOn(s)) return Step::kEnd;
  // Winning at {10010, 3} with a reread of {10010, 4} counts as a win; an unchanged reread ends
  // the pass.
  return ReadProgress(s) > before ? Step::kWon : Step::kEnd;
}

Step Challenge(session::GameSession& s, int32_t trial, const std::string& name, int32_t stage) {
  RequestTrialGetTrialInfo(s, trial);
  if (!CanGoOn(s)) return Step::kEnd;
  app::LogLine(s, kTag, "挑战->" + name + ",关卡:" + std::to_string(stage));
  return Fight(s, trial);
}

Step Climb(session::GameSession& s) {
  // Base info is fetched only when no stored answer carries max_layer_key yet.
  if (protocol::JsonHasMember(s.responses.trial_info, "max_layer_key") == 0) {
    RequestTrialGetBaseInfo(s);
    if (!CanGoOn(s)) return Step::kEnd;
  }
  const Progress at = ReadProgress(s);
  Layer layer = ReadLayer(at.layer);
  const bool fighting = s.counters.trial_fights < kLossesBeforeSweep;

  // At the last enemy the next layer, key + 10000, is fought only when its row exists and its
  // required level (column 3) is at most the player's level.
  if (at.enemy == kLastEnemy) {
    const int32_t next_key = layer.key + kLayerStep;
    const bool reachable =
        HasRow(next_key) && handlers::GameDataInt("TrialList", next_key, 3) <= s.player.level;
    if (reachable) {
      RequestTrialGetTrialInfo(s, layer.trial + 1);
      if (!CanGoOn(s)) return Step::kEnd;
      if (fighting) {
        const std::string next_name = handlers::GameDataText("TrialList", next_key, 1);
        RequestTrialGetTrialInfo(s, layer.trial);
        if (!CanGoOn(s)) return Step::kEnd;
        app::LogLine(s, kTag, "挑战->" + next_name + ",关卡:1");
        return Fight(s, layer.trial + 1);
      }
    }
    // Reached when the next layer is out of reach or three losses stand; the log prefix tells
    // which of the two led to the sweep.
    if (!SweepAllowed(s)) return Step::kEnd;
    ChooseLayer(s, layer);
    Sweep(s, layer.trial, reachable ? "自动试练->" : "自动修炼->", layer.name);
    return Step::kEnd;
  }
  if (fighting) return Challenge(s, layer.trial, layer.name, at.enemy + 2);

  if (!SweepAllowed(s)) return Step::kEnd;
  ChooseLayer(s, layer);
  // Early in a layer the previous one is swept; the first layer has none, so it is
  // swept itself.
  const int32_t previous_key = layer.key - kLayerStep;
  // When the layer is at enemy 5 or below, is not trial 0 and has a previous row, the previous
  // layer is swept instead of this one.
  if (layer.trial != 0 && at.enemy <= 5 && HasRow(previous_key)) {
    Sweep(s, layer.trial - 1, "自动修炼->", handlers::GameDataText("TrialList", previous_key, 1));
  } else {
    Sweep(s, layer.trial, "自动修炼->", layer.name);
  }
  return Step::kEnd;
}

}  // namespace

void RunTrial(std::shared_ptr<session::GameSession>& current) {
  // The local copy keeps the session alive even if `current` is reassigned during the waits.
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  const int64_t most = TowerEnemies();
  // `++wins < most` caps the wins; with most 45 the loop stops after the 45th win, and with most 0
  // it stops after the first.
  for (int64_t wins = 0; GateOpen(s) && Climb(s) == Step::kWon && ++wins < most;) {
  }
}

}  // namespace combat
