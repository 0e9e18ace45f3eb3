/*
 * After re-entering a town, moves the character near the town's standing point taken from the
 * TownList row. When it is already within 200 units on both axes, nothing is sent. Otherwise one
 * Town.Move goes out to a random spot just past the point. The draw can be injected through
 * PointDraw so the target is reproducible; otherwise a per-thread Mersenne Twister supplies it.
 */
#include "activities/events/walk_to_town_point.h"

#include <cmath>
#include <random>

#include "activities/events/shared_requests.h"
#include "engine/game_data_lookups.h"

namespace events {

namespace {

constexpr double kNear = 200;

int RandomDraw(int low, int high) {
  // One generator per thread, seeded once from random_device on first use.
  thread_local std::mt19937 source{std::random_device{}()};
  return std::uniform_int_distribution<int>(low, high)(source);
}

}  // namespace

int WalkToTownPoint(session::GameSession& s, int32_t town_id, const PointDraw& draw) {
  const protocol::JsonValue row = engine::GameDataRow("TownList", town_id);
  // A town the tables do not know has no point to walk to.
  if (protocol::JsonArrayLength(row) < 9) return 0;
  const int32_t x = protocol::JsonAsInt(protocol::JsonArrayElement(row, 7));
  const int32_t y = protocol::JsonAsInt(protocol::JsonArrayElement(row, 8));
  if (x == 0 || y == 0) return 0;
  const double off_x = std::fabs(static_cast<double>(s.player.at_x) - x);
  const double off_y = std::fabs(static_cast<double>(s.player.at_y) - y);
  // The 1e-7 tolerance makes an offset of exactly 200 count as near.
  if (off_x - kNear <= 1e-7 && off_y - kNear <= 1e-7) return 1;
  const auto pick = [&draw](int low, int high) {
    return draw ? draw(low, high) : RandomDraw(low, high);
  };
  // For example, a point (1200, 800) with draws 37 and 5 gives the target (1237, 805).
  const int32_t to_x = x + pick(1, 100);
  const int32_t to_y = y + pick(1, 100);
  s.responses.answered = 0;
  return RequestTownMove(s, s.player.at_x, s.player.at_y, to_x, to_y) == 1 ? 1 : 0;
}

}  // namespace events
