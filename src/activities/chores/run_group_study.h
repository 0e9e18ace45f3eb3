#pragma once

#include "session/game_session.h"

namespace chores {

// The guild study: spends the guild contribution (from 500 on) on the ticked learn
// types in their fixed order, a level at a time, none above the book-house level.
// Gate: auto-play, no timed event due, a guild, its setting. Ends quietly when the
// session can no longer go on, and without the closing request at a raise that got no
// answer.
void RunGroupStudy(session::GameSession& session);

}  // namespace chores
