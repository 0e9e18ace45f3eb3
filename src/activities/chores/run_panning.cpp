#include "activities/chores/run_panning.h"

#include "activities/chores/cross_event_requests.h"
#include "activities/events/event_frame.h"
#include "activities/events/shared_requests.h"
#include "app/log_writer.h"
#include "engine/event_schedule.h"
#include "engine/game_data_lookups.h"
#include "engine/town_moves.h"
#include "handlers/practice_requests.h"
#include "road/cross_link.h"
#include "session/settings_access.h"

namespace chores {

namespace {

constexpr const char* kTag = "[采金热]";
constexpr int kKind = 18;
constexpr int32_t kIsland = -6;
constexpr int32_t kLowestLevel = 40;
constexpr int kMiningWaits = 200;
constexpr int kMiningWaitMs = 5000;

bool CrossUp(const session::GameSession& s) { return s.cross_state != 0 && s.cross_state != 4; }

int32_t Category(int32_t level) { return level >= 80 ? 2 : level >= 60 ? 1 : 0; }

enum class Trip { kMined, kNoCrossLink, kEnd };

// The island's part of the trip.
Trip Mine(const std::shared_ptr<session::GameSession>& held) {
  session::GameSession& s = *held;
  if (!CrossUp(s)) {
    session::EnsureCrossServerLink(held, kKind);
    if (!events::CanGoOn(s)) return Trip::kEnd;
    if (!CrossUp(s)) {
      app::LogLine(s, kTag, "跨服登录失败");
      return Trip::kNoCrossLink;
    }
  }
  app::LogLine(s, kTag, "进入侠客岛");
  RequestTownEnterCross(s, kIsland, true);
  if (!events::CanGoOn(s)) return Trip::kEnd;
  const int32_t category = Category(s.player.level);
  RequestPanningMining(s, category);
  if (!events::CanGoOn(s)) return Trip::kEnd;
  RequestPanningStopMining(s);
  if (!events::CanGoOn(s)) return Trip::kEnd;
  RequestPanningMining(s, category);
  if (!events::CanGoOn(s)) return Trip::kEnd;
  // Mining pushes leave the hoe's word alone: the event's end sets it to 0.
  for (int i = 0; i < kMiningWaits && s.events.panning.wear > 0 && s.state == 3 &&
                  engine::IsTimedEventDue(s) == 0;
       ++i) {
    if (!events::WaitStep(s, kMiningWaitMs)) return Trip::kEnd;
  }
  return Trip::kMined;
}

}  // namespace

void RunPanning(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  session::PanningBlock& block = s.events.panning;
  if (!engine::FeatureUnlocked(s, "采金热") || engine::IsTimedEventDue(s) != 0) return;
  if (s.state != 3 || !session::SettingBool(s.settings, "自动采金热") || block.window != 0) return;
  if (s.player.level < kLowestLevel || block.wear <= 0) return;
  if (!events::TakeEventWindow(s, block.window, kKind)) return;

  RequestPanningInfo(s);
  if (!events::CanGoOn(s)) return;
  if (block.wear == 0) {
    app::LogLine(s, kTag, "无锄头");
    return;
  }
  if (s.run_state.practice_status == 1) {
    handlers::RequestEndPractice(s);
    if (!events::CanGoOn(s)) return;
  }
  if (s.timers.sweep_countdown > 0) {
    events::RequestRaidStop(s);
    if (!events::CanGoOn(s)) return;
  }
  const int32_t home = s.player.town_id;
  engine::RequestTownLeave(s);
  if (!events::CanGoOn(s)) return;
  const Trip trip = Mine(held);
  if (trip == Trip::kEnd) return;
  // Also after a failed cross login: the town was left already.
  engine::RequestTownEnter(s, home);
  if (!events::CanGoOn(s)) return;
  // The island is no town of the game link: an unanswered return must not leave it as
  // the town that later routines enter there. The run goes on as if it had entered.
  s.player.town_id = home;
  if (trip != Trip::kMined) return;
  app::LogLine(s, kTag, "退出");
}

}  // namespace chores
