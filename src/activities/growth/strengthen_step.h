#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace growth {

// The copper cost of raising the item to `target_level`: column 3 of the level's
// ItemStrengthenList row for item types 2 and 7, column 4 for the others; 0 when the
// level has no row.
int64_t StrengthenCost(int32_t item_id, int32_t target_level);

// What one strengthening request came to.
struct StrengthenOutcome {
  bool answered = false;
  int32_t level = -1;  // the piece's level afterwards; -1 when no piece holds the position
};

// Strengthens the piece at `pos` once on queue `queue` (from 1) and waits for the answer.
// Answered: the queue takes the answer's cool-down when above 0 and the queue is still
// there, and the piece holding `pos` rises by 1, by 2 with the super-smith event.
// Unanswered: nothing changes.
StrengthenOutcome StrengthenPiece(session::GameSession& session, int32_t pos, int queue);

// The step the routines take: the line "[装备]强化->Lv.<next level>", the strengthening,
// then the queue list redrawn and a 300 ms pause. Whether the request was answered; with
// no piece at `pos` nothing is sent.
bool StrengthenStep(session::GameSession& session, int32_t pos, int queue);

}  // namespace growth
