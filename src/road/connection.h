#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/game_link.h"
#include "session/game_session.h"

namespace session {

// How long a connect may take before it counts as failed.
inline constexpr int kConnectTimeoutMs = 10000;

// "<policy-file-request/>" followed by one zero byte.
std::vector<uint8_t> PolicyFileRequest();

// The links' tags: ServerID + "." + UserID, with "KF_" for the cross-server link
// and "843_" for the policy link.
std::string LinkTag(const AccountRecord& account, LinkKind kind);

// A new link in `slot`, the one it held aborted first: an event still queued for
// the old connection (a second close report, late data) can never reach the new
// one.
GameLink& ReadyLink(const std::shared_ptr<GameSession>& session, std::shared_ptr<GameLink>& slot,
                    LinkKind kind);

// Aborts the link of `slot` and empties the slot.
void RetireLink(std::shared_ptr<GameLink>& slot);

// Drops a reference to a link once the events under way have been handled, so
// that a link is never destroyed inside one of its own events.
void ReleaseLater(std::shared_ptr<GameLink> link);

// The policy-file request on the policy port, then the game link to host and
// port; the cross-server link is made ready but not connected. True when the
// game link is connected.
bool ConnectGameServer(const std::shared_ptr<GameSession>& session);

}  // namespace session
