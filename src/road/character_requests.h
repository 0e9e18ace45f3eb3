#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "link/batch.h"
#include "session/game_session.h"

namespace session {

// The request steps that the initial load and the toolbar's "刷新信息" share.

// One request awaited with the defaults of send-and-wait: its own answer, 5 s.
int SendAlone(GameSession& session, std::string_view module, std::string_view action,
              std::string_view params = "{}");

// The params text of Role.Get_role_info for one role.
std::string RoleIdParams(int32_t role_id);

// Sends the items as one batch, awaits `awaited` for `seconds` and empties the list.
void SendBatch(GameSession& session, std::vector<protocol::BatchItem>& items,
               const std::string& awaited, int seconds);

// Items, pills, partners and skills in one batch. The partner flag is cleared first, so
// that the partner retry after it sees whether this batch's partners came.
void SendItemsAndPartnersBatch(GameSession& session);

// The closing requests, in this order: the guild's details (a guild and "帮派"), a
// keep-alive, the partners again while they are missing, every partner's role info, the
// friend list ("好友", then the friend pickers), the awakening with `with_awake`
// ("晓月洞天"), the bag again while it has fewer than five places, the fighter numbers.
// Each retry sends at most five times, pausing a second after each.
void RequestCharacterDetails(GameSession& session, bool with_awake);

}  // namespace session
