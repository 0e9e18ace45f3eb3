#pragma once

#include <QObject>
#include <QTcpSocket>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "session/game_session.h"

namespace session {

enum class LinkKind { Game = 0, Cross = 1, Policy = 2 };

// One TCP link of a session. Received bytes go straight into the session's
// receive buffer of the link; frames are cut and routed by a queued drain, since
// Qt does not signal new data again while a data slot is still running.
struct GameLink final : public QObject {
  GameLink(std::weak_ptr<GameSession> owner, LinkKind link_kind, std::string link_tag);
  ~GameLink() override;

  QTcpSocket socket;
  std::weak_ptr<GameSession> session;
  LinkKind kind;
  std::string tag;
  bool drain_posted = false;
  bool aborted = false;  // cut off from its session: nothing more reaches it
  bool close_handled = false;
};

}  // namespace session

namespace protocol {

// A link whose data and close events reach `session`.
std::shared_ptr<session::GameLink> MakeLink(const std::shared_ptr<session::GameSession>& session,
                                            session::LinkKind kind, std::string tag);

// Connects, pumping events meanwhile; false when not connected within the time.
bool ConnectLink(session::GameLink& link, const std::string& host, int port, int timeout_ms);

// One write of the whole frame; false when the link is missing or not connected,
// or the write fails.
bool SendOnLink(session::GameLink* link, std::span<const uint8_t> bytes);

// Cuts the link off from its session and drops the connection; no data or close
// event of it reaches anyone afterwards.
void AbortLink(session::GameLink& link);

// The session's game link (cross 0) or cross-server link (cross 1).
session::GameLink* LinkOf(session::GameSession& session, int cross);

// What happens when a link of a session closes, after the waits on it ended
// (the connection-loss handling installs itself here).
using LinkClosedHandler = std::function<void(session::GameSession&, session::GameLink&)>;
void SetLinkClosedHandler(LinkClosedHandler handler);

// Closes a link whose peer broke the protocol (the fault is logged where it was
// found); the close path takes over.
void CloseBrokenLink(session::GameLink& link);

}  // namespace protocol
