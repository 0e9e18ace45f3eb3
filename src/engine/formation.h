#pragma once

#include <cstdint>
#include <string>

#include "session/game_session.h"

namespace engine {

// Brings the game's formation in line with the set-up stored for a scene (or the
// general one) in the tactic table, sending only the changes. Runs only while
// auto-play runs with tactic switching on, and not again for the same set-up.
void CheckFormation(session::GameSession& session, const std::string& tactic_name);

// The formation requests; each gives the result of the send.
int RequestBuddyFormInfo(session::GameSession& session);
int RequestFightBeastAllFightBeasts(session::GameSession& session);
int RequestBuddySwapForm(session::GameSession& session, int32_t from, int32_t to);
// Role -1 takes the partner on `pos` off.
int RequestBuddyUpForm(session::GameSession& session, int32_t role, int32_t pos, int32_t beast);
int RequestBuddyAssistsChange(session::GameSession& session, int32_t a1, int32_t a2, int32_t a3);
int RequestBuddyChooseTactical(session::GameSession& session, int32_t grid);
int RequestBuddyChooseSupportTactical(session::GameSession& session, int32_t index);

}  // namespace engine
