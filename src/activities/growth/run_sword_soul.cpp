/*
 * Makes the day's free sword draws after FetchAndSurvey has filled the soul bag. When the bag
 * holds at least 18 souls, has a target and the devour quality is 1 or more, weak souls are
 * devoured into the target first, and the bag is surveyed again after any devour. Draw then draws
 * box after box, each time following the box state that the last answer returned. It stops when
 * the turns run out, the bag fills, the target is full or the session ends.
 */
#include "activities/growth/run_sword_soul.h"

#include <algorithm>

#include "activities/events/event_frame.h"
#include "activities/growth/sword_soul_bag.h"
#include "activities/growth/sword_soul_requests.h"
#include "app/log_writer.h"
#include "engine/game_data_lookups.h"
#include "handlers/handler_family.h"
#include "session/settings_access.h"

namespace growth {

namespace {

constexpr const char* kTag = "[剑心]";
constexpr int32_t kDevourFrom = 18;
constexpr int32_t kDailyFreeDraws = 6;

bool ListAnswered(const session::GameSession& s) {
  // The free_num member is the sign that the server's list arrived.
  return protocol::JsonHasMember(s.responses.sword_soul_info, "free_num") != 0;
}

void Draw(session::GameSession& s, SoulBag& bag, int32_t devour_quality) {
  if (bag.count >= kSoulBagPlaces) {
    app::LogLine(s, kTag, "剑心背包满了，无法拔剑");
    return;
  }
  int32_t box_state = handlers::ReadInt(s.responses.sword_soul_info, "box_state");
  // The server's count, a byte; the day grants six, and no answer makes more of them.
  const int32_t draws = std::min(s.counters.free_sword_draws, kDailyFreeDraws);
  for (int32_t turn = 0; turn < draws; ++turn) {
    const int32_t box = BoxForState(box_state);
    app::LogLine(s, kTag, BoxLogText(box));
    // The shared answer is reset first so that an earlier answer's box_state cannot pass the check
    // below; an answer without box_state ends the draws.
    protocol::JsonParse(s.responses.shared_answer, "{}");
    RequestSwordSoulDraw(s, box, 0, 0);
    if (!events::CanGoOn(s)) return;
    const protocol::JsonValue drawn = s.responses.shared_answer;
    if (!protocol::JsonHasMember(drawn, "box_state")) return;
    box_state = handlers::ReadInt(drawn, "box_state");
    // TakeDrawnSoul decides the drawn soul's fate against the bag and the devour quality; only a
    // lost session or a full target end the turns here.
    const DrawnSoul outcome = TakeDrawnSoul(s, drawn, bag, devour_quality);
    if (outcome == DrawnSoul::kLost) return;
    if (outcome == DrawnSoul::kTargetFull) {
      app::LogLine(s, kTag, bag.target.name + "剑心满10级了");
      return;
    }
    if (bag.count >= kSoulBagPlaces) {
      app::LogLine(s, kTag, "剑心背包满了，无法拔剑");
      return;
    }
  }
}

}  // namespace

void RunSwordSoul(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!engine::FeatureUnlocked(s, "剑心")) return;
  if (!session::SettingBool(s.settings, "自动免费拔剑")) return;
  if (s.counters.free_sword_draws <= 0) return;

  SoulBag bag;
  if (!FetchAndSurvey(s, bag)) return;
  if (!ListAnswered(s) || s.counters.free_sword_draws == 0) return;
  const int32_t devour_quality = session::SettingInt(s.settings, "免费拔剑品质");
  if (bag.count >= kDevourFrom && bag.target.place >= 0 && devour_quality >= 1) {
    bool go_on = true;
    const bool devoured =
        DevourIntoTarget(s, s.responses.sword_soul_info, bag,
                         {kFullSoulLevel, [devour_quality] { return devour_quality; }}, go_on);
    if (!go_on) return;
    if (devoured) {
      // A devour changed the bag, so it is surveyed again before any draw.
      if (!FetchAndSurvey(s, bag)) return;
      if (!ListAnswered(s)) return;
    }
  }
  Draw(s, bag, devour_quality);
}

}  // namespace growth
