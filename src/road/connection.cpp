/*
 * Creates and connects the session's three links (policy, game and cross-server), each held in a
 * shared_ptr slot of the connection record. The policy and game slots are refilled through
 * ReadyLink, which aborts the previous link and defers its destruction to the Qt event loop.
 * ConnectGameServer tries the policy port first and only logs its failures. It then connects the
 * game link, whose result alone decides the return value.
 */
#include "road/connection.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "app/log_writer.h"

namespace session {

std::vector<uint8_t> PolicyFileRequest() {
  constexpr std::string_view kRequest = "<policy-file-request/>";
  std::vector<uint8_t> bytes(kRequest.begin(), kRequest.end());
  bytes.push_back(0);
  return bytes;
}

std::string LinkTag(const AccountRecord& account, LinkKind kind) {
  const std::string ids = account.ServerID + "." + account.UserID;
  switch (kind) {
    case LinkKind::Cross:
      return "KF_" + ids;
    case LinkKind::Policy:
      return "843_" + ids;
    case LinkKind::Game:
      break;
  }
  return ids;
}

void ReleaseLater(std::shared_ptr<GameLink> link) {
  if (!link) return;
  if (QCoreApplication* app = QCoreApplication::instance()) {
    // The queued lambda holds the reference and is destroyed after it runs on a later pass of the
    // event loop, so the link outlives the current event. Without an application instance, the
    // reference is simply dropped on return.
    QMetaObject::invokeMethod(
        app, [keep = std::move(link)] {}, Qt::QueuedConnection);
  }
}

void RetireLink(std::shared_ptr<GameLink>& slot) {
  if (!slot) return;
  protocol::AbortLink(*slot);
  ReleaseLater(std::move(slot));
  // A moved-from shared_ptr is already empty; the reset states that the slot ends empty either
  // way.
  slot.reset();
}

GameLink& ReadyLink(const std::shared_ptr<GameSession>& session, std::shared_ptr<GameLink>& slot,
                    LinkKind kind) {
  RetireLink(slot);
  slot = protocol::MakeLink(session, kind, LinkTag(session->account, kind));
  return *slot;
}

bool ConnectGameServer(const std::shared_ptr<GameSession>& session) {
  ConnectionRecord& c = session->connection;
  GameLink& policy = ReadyLink(session, c.policy_link, LinkKind::Policy);
  if (protocol::ConnectLink(policy, c.host, c.policy_port, kConnectTimeoutMs)) {
    // The policy request is sent only on a successful connect, and a failed send is logged but
    // does not stop the game connect.
    if (!protocol::SendOnLink(&policy, PolicyFileRequest())) {
      app::LogLine(*session, "[系统]", "连接游戏843端口发送失败");
    }
  } else {
    app::LogLine(*session, "[系统]", "连接游戏843端口失败");
  }

  GameLink& game = ReadyLink(session, c.game_link, LinkKind::Game);
  // An existing cross link that has not been aborted is kept, not replaced or reconnected here.
  if (!c.cross_link || c.cross_link->aborted) {
    c.cross_link =
        protocol::MakeLink(session, LinkKind::Cross, LinkTag(session->account, LinkKind::Cross));
  }
  if (protocol::ConnectLink(game, c.host, c.port, kConnectTimeoutMs)) return true;
  app::LogLine(*session, "[系统]", "连接游戏端口失败");
  return false;
}

}  // namespace session
