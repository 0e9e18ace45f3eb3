#include "activities/growth/run_array_soul.h"

#include <algorithm>
#include <vector>

#include "activities/events/event_frame.h"
#include "activities/growth/array_soul_requests.h"
#include "app/log_writer.h"
#include "engine/game_data_lookups.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "session/settings_access.h"

namespace growth {

namespace {

constexpr const char* kTag = "[阵印召唤]";
constexpr int32_t kBeastBone = 1495;
constexpr int32_t kBagPlaces = 12;
// A silent server holds a pass 5 s per unit: a large stack must not hold it for long.
constexpr int kUnansweredSummonsLimit = 3;

enum class Count { kCounted, kNoList, kLost };

// Counts the souls in the bag, refining those below the kept quality on the way.
Count CountBag(session::GameSession& s, int32_t& bag) {
  protocol::JsonParse(s.responses.shared_answer, "{}");
  RequestArraySoulAllArraySoul(s);
  if (!events::CanGoOn(s)) return Count::kLost;
  const protocol::JsonValue answer = s.responses.shared_answer;
  if (!protocol::JsonHasMember(answer, "array_souls")) return Count::kNoList;
  const protocol::JsonValue souls = protocol::JsonGetMember(answer, "array_souls");
  const int n = protocol::JsonArrayLength(souls);
  bag = 0;
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue soul = protocol::JsonArrayElement(souls, i);
    if (handlers::ReadReal(soul, "pos") - kBagPlaces >= -1e-7) continue;
    const int32_t kept = session::SettingInt(s.settings, "阵印召唤品质");
    const int64_t id = handlers::ReadInt64(soul, "array_soul_id");
    const protocol::JsonValue row = handlers::GameDataRow("ArraySoulList", id);
    const double quality = protocol::JsonAsDouble(protocol::JsonArrayElement(row, 3));
    if (kept <= 0 || quality - kept >= -1e-7) {
      ++bag;
      continue;
    }
    // A soul the table lacks has no name: its id stands in.
    const std::string name = protocol::JsonArrayLength(row) > 0
                                 ? handlers::AsText(protocol::JsonArrayElement(row, 1))
                                 : std::to_string(id);
    app::LogLine(s, kTag, "分解阵印：" + name);
    s.responses.answered = 0;
    RequestArraySoulRefine(s, handlers::ReadInt(soul, "pos"));
    if (!events::CanGoOn(s)) return Count::kLost;
    if (s.responses.answered == 0) ++bag;
  }
  return Count::kCounted;
}

std::vector<session::ItemEntry>::iterator FindStack(session::GameSession& s, int32_t pos) {
  return std::find_if(s.items.begin(), s.items.end(), [pos](const session::ItemEntry& e) {
    return e.pos == pos && e.item_id == kBeastBone;
  });
}

bool HasBones(const session::GameSession& s) {
  return std::any_of(s.items.begin(), s.items.end(),
                     [](const session::ItemEntry& e) { return e.item_id == kBeastBone; });
}

}  // namespace

void RunArraySoul(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!engine::FeatureUnlocked(s, "阵印")) return;
  if (!session::SettingBool(s.settings, "自动阵印召唤")) return;
  if (!HasBones(s)) return;

  // The stacks in the order they are spent, from the list's end; pushes and item answers
  // replace the list while a request waits, so each is found again by its place.
  std::vector<int32_t> stacks;
  for (auto it = s.items.rbegin(); it != s.items.rend(); ++it) {
    if (it->item_id == kBeastBone) stacks.push_back(it->pos);
  }
  int32_t bag = 0;
  if (CountBag(s, bag) != Count::kCounted || bag >= kBagPlaces) return;

  int unanswered = 0;
  for (int32_t pos : stacks) {
    auto stack = FindStack(s, pos);
    if (stack == s.items.end()) continue;
    const int32_t units = stack->num;
    for (int32_t unit = 1; unit <= units; ++unit) {
      if (bag >= kBagPlaces) return;
      s.responses.answered = 0;
      app::LogLine(s, kTag, "兽骨召唤");
      RequestArraySoulGeneralCall(s, pos);
      if (!events::CanGoOn(s)) return;
      if (s.responses.answered == 0) {
        if (++unanswered >= kUnansweredSummonsLimit) return;
        continue;
      }
      unanswered = 0;
      ++bag;
      stack = FindStack(s, pos);
      // Gone meanwhile: the server spent its last unit.
      if (stack == s.items.end()) return;
      if (units == 1 || unit == units) {
        s.items.erase(stack);
        return;
      }
      --stack->num;
      if (bag < kBagPlaces) continue;
      if (session::SettingInt(s.settings, "阵印召唤品质") < 1) return;
      if (CountBag(s, bag) != Count::kCounted) return;
    }
  }
}

}  // namespace growth
