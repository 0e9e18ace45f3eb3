#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace chores {

// The requests of the prison rabbit and the NPC talks; on the game link, 5 s each, 1
// when sent. What a caller uses of an answer is what its handler stored.

// Claims the prison-rabbit award; its answer sets the answered flag.
int RequestPrisonRabbitAward(session::GameSession& session);
// Catches the rabbit of the current town; its answer sets the answered flag.
int RequestPrisonRabbitCatch(session::GameSession& session);
// The NPCs of the current town talked to today; the answer is kept in the shared answer.
int RequestTownGetNpcTalked(session::GameSession& session);
int RequestTownNpcTalk(session::GameSession& session, int32_t town_npc_id);

}  // namespace chores
