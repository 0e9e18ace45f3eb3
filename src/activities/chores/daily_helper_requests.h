#pragma once

#include <cstdint>

#include "session/game_session.h"

namespace chores {

// The daily helper's requests on the game link, each awaiting its own answer for 5 s;
// 1 when sent (answered or not), 0 when refused. What the routine uses of an answer is
// what its handler kept, mostly in the shared answer slot.
int RequestPlayerGetRuneInfo(session::GameSession& session);
int RequestPlayerIngotToCoins(session::GameSession& session);
int RequestDailyQuestInfo(session::GameSession& session);
int RequestCheckinGetInfo(session::GameSession& session);
int RequestCheckinCheckin(session::GameSession& session, int32_t month, int32_t day);
int RequestWorshipCelebritys(session::GameSession& session);
// Player ids go out whole, 64 bits.
int RequestWorshipWorship(session::GameSession& session, int64_t pid);
int RequestFlowerGetFlowerInfo(session::GameSession& session);
int RequestFlowerSend(session::GameSession& session, int64_t pid, int32_t flower_type);
// Fills the friend pickers from the answer once the request went out; the pickers
// stay as they are when no list came.
int RequestFriendGetFriendList(session::GameSession& session);
int RequestChartsFightNumCharts(session::GameSession& session);
int RequestChartsFameCharts(session::GameSession& session);
int RequestChartsActiveCharts(session::GameSession& session);
int RequestChartsGroupCharts(session::GameSession& session);
int RequestChartsAward(session::GameSession& session, int32_t charts_type);
int RequestGroupAgoraGetGodsInfo(session::GameSession& session);
// A type below 1 goes out as 1.
int RequestGroupAgoraIncense(session::GameSession& session, int32_t incense_type);
int RequestGroupGetDonationList(session::GameSession& session);
int RequestGroupDonation(session::GameSession& session, int64_t coins);

}  // namespace chores
