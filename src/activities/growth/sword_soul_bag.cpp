/*
 * Keeps a bag of sword souls and feeds the weaker ones to a chosen target through Sword_soul
 * requests. FetchAndSurvey asks for the soul list, and SurveySwordSouls picks the target: the
 * highest-quality known bag soul below level 10. DevourIntoTarget and TakeDrawnSoul then send Move
 * requests that feed weaker souls into that target. They stop when the level in the shared answer
 * reaches 10 or when the session can no longer go on. SoulBag carries the target's place, quality
 * and name and the bag count between these calls, so a survey has to come before any devouring.
 */
#include "activities/growth/sword_soul_bag.h"

#include <array>

#include "activities/events/event_frame.h"
#include "activities/growth/sword_soul_requests.h"
#include "app/log_writer.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"

namespace growth {

namespace {

constexpr const char* kTag = "[剑心]";
// Numbers are read as doubles, so "a - b < -kSlack" means a is below b by more than rounding, and
// ">= -kSlack" means a is at least b.
constexpr double kSlack = 1e-7;

struct Box {
  const char* name;
  int64_t price;
};

constexpr std::array<Box, kBoxCount> kBoxes = {{
    {"铁剑", 500},
    {"阔剑", 1000},
    {"魔剑", 2000},
    {"宝剑", 4000},
    {"神剑", 8000},
}};

bool InBag(const protocol::JsonValue& soul) {
  // A pos of 19 gives 19 - 20 = -1 and is in the bag; a pos of 20 gives 0 and is not.
  return handlers::ReadReal(soul, "pos") - kSoulBagPlaces < -kSlack;
}

bool BelowLevel(const protocol::JsonValue& soul, int32_t level) {
  return handlers::ReadReal(soul, "level") - level < -kSlack;
}

}  // namespace

// Only these exact states pick a higher box; 4 or 7, for instance, fall back to box 0.
int32_t BoxForState(int32_t box_state) {
  switch (box_state) {
    case 3:
      return 1;
    case 5:
      return 2;
    case 9:
      return 3;
    case 17:
      return 4;
    default:
      return 0;
  }
}

const char* BoxName(int32_t box) {
  // An index outside 0 to 4, such as 5 or -1, falls back to box 0, as BoxPrice does.
  return box >= 0 && box < kBoxCount ? kBoxes[static_cast<size_t>(box)].name : kBoxes[0].name;
}

std::string BoxLogText(int32_t box) { return std::string("拔【") + BoxName(box) + "】"; }

int64_t BoxPrice(int32_t box) {
  return box >= 0 && box < kBoxCount ? kBoxes[static_cast<size_t>(box)].price : kBoxes[0].price;
}

SoulKind LookUpSoul(int64_t sword_soul_id) {
  SoulKind kind;
  const protocol::JsonValue row = handlers::GameDataRow("SwordSoulList", sword_soul_id);
  kind.known = protocol::JsonArrayLength(row) > 0;
  kind.quality = handlers::AsInt(protocol::JsonArrayElement(row, 5));
  // A soul the table lacks still needs a name in the log: its id.
  kind.name = kind.known ? handlers::AsText(protocol::JsonArrayElement(row, 3))
                         : std::to_string(sword_soul_id);
  return kind;
}

void SurveySwordSouls(const protocol::JsonValue& info, SoulBag& bag,
                      const TargetFilter& may_target) {
  // Quality -1 lets the first eligible soul win, and the strict ">" below keeps the earliest of
  // equal quality.
  bag.target.quality = -1;
  bag.target.place = -1;
  bag.count = 0;
  const protocol::JsonValue souls = protocol::JsonGetMember(info, "sword_souls");
  const int n = protocol::JsonArrayLength(souls);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue soul = protocol::JsonArrayElement(souls, i);
    if (!InBag(soul)) continue;
    const SoulKind kind = LookUpSoul(handlers::ReadInt64(soul, "sword_soul_id"));
    if (kind.known && kind.quality > bag.target.quality && BelowLevel(soul, kFullSoulLevel) &&
        (!may_target || may_target(kind))) {
      bag.target.quality = kind.quality;
      bag.target.place = handlers::ReadInt(soul, "pos");
      bag.target.name = kind.name;
    }
    ++bag.count;
  }
}

bool DevourIntoTarget(session::GameSession& s, const protocol::JsonValue& info, SoulBag& bag,
                      const DevourRule& rule, bool& go_on) {
  go_on = true;
  bool devoured = false;
  // The list the survey read; answers that land meanwhile do not change it.
  const protocol::JsonValue souls = protocol::JsonGetMember(info, "sword_souls");
  const int n = protocol::JsonArrayLength(souls);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue soul = protocol::JsonArrayElement(souls, i);
    if (!InBag(soul)) continue;
    const double pos = handlers::ReadReal(soul, "pos");
    // The target never feeds itself; pos is read as a real, so it is compared as a number.
    if (handlers::NumbersEqual(pos, bag.target.place)) continue;
    if (!BelowLevel(soul, rule.level_below)) continue;
    const SoulKind kind = LookUpSoul(handlers::ReadInt64(soul, "sword_soul_id"));
    if (kind.quality >= bag.target.quality) continue;
    // Only souls of quality at most devour_quality pass: with devour_quality 3, quality 3 gives 3
    // - 4 = -1 and is fed, while quality 4 gives 0 and is kept.
    if (kind.quality - (rule.devour_quality() + 1) >= -kSlack) continue;
    app::LogLine(s, kTag, kind.name + "被" + bag.target.name + "吞噬");
    RequestSwordSoulMove(s, handlers::ReadInt(soul, "pos"), bag.target.place);
    devoured = true;
    // A stop after a sent Move still reports it as devoured, with go_on false.
    if (!events::CanGoOn(s)) {
      go_on = false;
      return devoured;
    }
    // shared_answer holds the Move answer with the receiver's level; at 10 the loop ends with
    // go_on still true.
    if (handlers::ReadReal(s.responses.shared_answer, "level") - kFullSoulLevel >= -kSlack) break;
  }
  return devoured;
}

bool FetchAndSurvey(session::GameSession& s, SoulBag& bag, const TargetFilter& may_target) {
  protocol::JsonParse(s.responses.sword_soul_info, "{}");
  RequestSwordSoulGetInfo(s);
  // The request's own result is not looked at; only whether the session can go on decides.
  if (!events::CanGoOn(s)) return false;
  SurveySwordSouls(s.responses.sword_soul_info, bag, may_target);
  return true;
}

DrawnSoul TakeDrawnSoul(session::GameSession& s, const protocol::JsonValue& drawn, SoulBag& bag,
                        int32_t devour_quality, const TargetFilter& may_target) {
  const SoulKind kind = LookUpSoul(handlers::ReadInt64(drawn, "sword_soul_id"));
  app::LogLine(s, kTag, "拔剑,获得:" + kind.name);
  // A drawn soul below quality 1 is neither counted nor fed.
  if (kind.quality < 1) return DrawnSoul::kKept;
  ++bag.count;
  // With no target yet, the drawn soul is counted and is never fed, even when the filter refuses
  // to make it the target.
  if (bag.target.quality < 0) {
    if (!may_target || may_target(kind)) {
      bag.target = {kind.quality, handlers::ReadInt(drawn, "pos"), kind.name};
    }
    return DrawnSoul::kKept;
  }
  // A devour_quality of 0 or less keeps every soul. With devour_quality 2, a quality 3 soul gives
  // 3 - 3 = 0 and is kept, while a quality 2 soul gives -1 and is fed.
  if (devour_quality < 1 || kind.quality - (devour_quality + 1) >= -kSlack) {
    return DrawnSoul::kKept;
  }
  app::LogLine(s, kTag, "不符合品质,被" + bag.target.name + "吞噬");
  RequestSwordSoulMove(s, handlers::ReadInt(drawn, "pos"), bag.target.place);
  if (!events::CanGoOn(s)) return DrawnSoul::kLost;
  // The count drops only once the Move is answered and the session goes on; kLost leaves the soul
  // counted.
  --bag.count;
  // kTargetFull tells the caller that the target has just reached level 10.
  if (handlers::ReadReal(s.responses.shared_answer, "level") - kFullSoulLevel >= -kSlack) {
    return DrawnSoul::kTargetFull;
  }
  return DrawnSoul::kKept;
}

}  // namespace growth
