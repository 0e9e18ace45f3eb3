/*
 * Walks toward a point by repeated Town.Move requests, each advancing at most one step per axis
 * from the recorded position. An axis already within a step stays put. The loop re-reads the
 * position after every answer, so the handler's update of it drives the walk.
 */
#include "activities/events/walk_in_steps.h"

#include <cstdlib>

#include "activities/events/event_frame.h"
#include "activities/events/shared_requests.h"

namespace events {

namespace {

constexpr int64_t kStep = 200;

// The gap is taken in 64 bits so opposite int32 extremes cannot overflow. For example, 100 toward
// 1000 gives 300, while 100 toward 250 gives 100, which leaves that axis unmoved.
int32_t StepTowards(int32_t from, int32_t to) {
  const int64_t gap = int64_t{to} - from;
  if (std::llabs(gap) <= kStep) return from;
  return static_cast<int32_t>(gap > 0 ? from + kStep : from - kStep);
}

bool Near(const session::PlayerRecord& p, int32_t x, int32_t y) {
  return std::llabs(int64_t{x} - p.at_x) <= kStep && std::llabs(int64_t{y} - p.at_y) <= kStep;
}

}  // namespace

void WalkInSteps(session::GameSession& s, int32_t x, int32_t y) {
  for (int step = 0; step < kMaxWalkSteps && !Near(s.player, x, y); ++step) {
    const int32_t from_x = s.player.at_x;
    const int32_t from_y = s.player.at_y;
    RequestTownMove(s, from_x, from_y, StepTowards(from_x, x), StepTowards(from_y, y));
    if (!CanGoOn(s)) return;
    // An unchanged position means the move took no effect, and retrying the same step would loop.
    if (s.player.at_x == from_x && s.player.at_y == from_y) return;
  }
}

}  // namespace events
