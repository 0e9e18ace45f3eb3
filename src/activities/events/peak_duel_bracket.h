#pragma once

#include <cstdint>

#include "protocol/json_value.h"

namespace events {

// The peak duel's bracket as Peak_duel.Get_info gives it: 64 places in "players"
// (a place's bracket index is also its position there), and in "res" the finished
// duels round after round (32, 16, 8, 4, 2 and the final).

// The "index" of the first of `count` places from `start` whose "pid" is above 0; 0
// when there is none. A first held place of index 0 also gives 0, which callers
// count as nobody.
int32_t FirstPresentPlayer(const protocol::JsonValue& players, int start, int count);

// The bracket round (1 to 6) whose bets a "state" of 0, 2, 4, 6, 8 or 10 opens; 0 for
// any other state.
int PeakDuelRound(int32_t state);

// What a round offers to back: a pair of places whose players are both known, none,
// or not yet enough results to tell.
struct PeakDuelPair {
  enum Kind { kNone, kPair, kTooFewResults } kind = kNone;
  int a = -1;  // positions in "players"
  int b = -1;
};

// The first duel of `round` whose two players are known, as the bracket tells it.
PeakDuelPair ChoosePeakDuelPair(const protocol::JsonValue& info, int round);

}  // namespace events
