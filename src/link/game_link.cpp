#include "link/game_link.h"

#include <QHostAddress>
#include <QMetaObject>

#include "link/router.h"
#include "link/wait_stack.h"
#include "platform/event_pump.h"
#include "platform/services.h"

namespace session {

GameLink::GameLink(std::weak_ptr<GameSession> owner, LinkKind link_kind, std::string link_tag)
    : session(std::move(owner)), kind(link_kind), tag(std::move(link_tag)) {}

GameLink::~GameLink() {
  aborted = true;
  QObject::disconnect(&socket, nullptr, nullptr, nullptr);
  socket.abort();
}

}  // namespace session

namespace protocol {

namespace {

using session::GameLink;
using session::LinkKind;

LinkClosedHandler& ClosedHandler() {
  static LinkClosedHandler handler;
  return handler;
}

int CrossOf(const GameLink& link) { return link.kind == LinkKind::Cross ? 1 : 0; }

void Drain(GameLink& link);

void PostDrain(GameLink& link) {
  if (link.drain_posted) return;
  link.drain_posted = true;
  QMetaObject::invokeMethod(
      &link, [&link] { Drain(link); }, Qt::QueuedConnection);
}

ReceiveBuffer& BufferOf(session::GameSession& owner, const GameLink& link) {
  return link.kind == LinkKind::Cross ? owner.connection.cross_buffer
                                      : owner.connection.game_buffer;
}

void Drain(GameLink& link) {
  link.drain_posted = false;
  if (link.aborted) return;
  // The session lives at least until this pass is over, even if a handler
  // replaces it meanwhile.
  std::shared_ptr<session::GameSession> owner = link.session.lock();
  if (!owner) return;
  // A handler may drop the link from its session (a relogin); keep it until we return.
  std::shared_ptr<GameLink> keep =
      link.kind == LinkKind::Cross ? owner->connection.cross_link : owner->connection.game_link;
  switch (DrainReceiveBuffer(*owner, CrossOf(link))) {
    case DrainEnd::kWaiting:
      break;
    case DrainEnd::kMore:
      // Timers, window events and other links get their turn before the next pass.
      if (!link.aborted) PostDrain(link);
      break;
    case DrainEnd::kBroken:
      CloseBrokenLink(link);
      break;
  }
}

void OnReadyRead(GameLink& link) {
  // The policy link's reply is never read.
  if (link.aborted || link.kind == LinkKind::Policy) return;
  std::shared_ptr<session::GameSession> owner = link.session.lock();
  if (!owner) return;
  const QByteArray bytes = link.socket.readAll();
  BufferOf(*owner, link)
      .Append({reinterpret_cast<const uint8_t*>(bytes.constData()),
               static_cast<std::size_t>(bytes.size())});
  PostDrain(link);
}

void PostClosed(GameLink& link);

void OnClosed(GameLink& link) {
  if (link.aborted || link.close_handled) return;
  // Frames received before the close are routed first, as they were sent.
  if (link.drain_posted) {
    PostClosed(link);
    return;
  }
  link.close_handled = true;
  std::shared_ptr<session::GameSession> owner = link.session.lock();
  if (!owner) return;
  if (link.kind != LinkKind::Policy) {
    EndWaitsOnLink(owner->connection, CrossOf(link));
    // What a dead connection left half received can never be completed; its memory
    // (up to a whole frame's bound) goes back at once.
    if (LinkOf(*owner, CrossOf(link)) == &link) BufferOf(*owner, link).clear();
  }
  if (ClosedHandler()) ClosedHandler()(*owner, link);
}

void PostClosed(GameLink& link) {
  QMetaObject::invokeMethod(
      &link, [&link] { OnClosed(link); }, Qt::QueuedConnection);
}

}  // namespace

std::shared_ptr<GameLink> MakeLink(const std::shared_ptr<session::GameSession>& owner,
                                   LinkKind kind, std::string tag) {
  auto link = std::make_shared<GameLink>(owner, kind, std::move(tag));
  GameLink* raw = link.get();
  QObject::connect(&raw->socket, &QTcpSocket::readyRead, raw, [raw] { OnReadyRead(*raw); });
  QObject::connect(&raw->socket, &QTcpSocket::disconnected, raw, [raw] { PostClosed(*raw); });
  QObject::connect(&raw->socket, &QTcpSocket::errorOccurred, raw,
                   [raw](QAbstractSocket::SocketError) {
                     // A refused or failed connect is the connect's own failure.
                     if (raw->socket.state() != QAbstractSocket::ConnectingState &&
                         raw->socket.state() != QAbstractSocket::HostLookupState) {
                       PostClosed(*raw);
                     }
                   });
  return link;
}

bool ConnectLink(GameLink& link, const std::string& host, int port, int timeout_ms) {
  if (port <= 0 || port > 65535) return false;
  link.close_handled = false;
  link.socket.connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
  platform::WaitPumpingUntil(platform::CurrentClock(), timeout_ms, [&link] {
    const auto state = link.socket.state();
    return state == QAbstractSocket::ConnectedState || state == QAbstractSocket::UnconnectedState;
  });
  if (link.socket.state() == QAbstractSocket::ConnectedState) {
    // Frames are small and each one is awaited: hold none of them back.
    link.socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return true;
  }
  link.socket.abort();
  link.close_handled = true;  // never opened: no close to report
  return false;
}

bool SendOnLink(GameLink* link, std::span<const uint8_t> bytes) {
  if (!link || link->aborted || link->socket.state() != QAbstractSocket::ConnectedState) {
    return false;
  }
  const qint64 written = link->socket.write(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qint64>(bytes.size()));
  return written == static_cast<qint64>(bytes.size());
}

void AbortLink(GameLink& link) {
  link.aborted = true;
  QObject::disconnect(&link.socket, nullptr, nullptr, nullptr);
  link.socket.abort();
}

GameLink* LinkOf(session::GameSession& s, int cross) {
  return cross ? s.connection.cross_link.get() : s.connection.game_link.get();
}

void SetLinkClosedHandler(LinkClosedHandler handler) { ClosedHandler() = std::move(handler); }

void CloseBrokenLink(GameLink& link) {
  link.socket.abort();
  PostClosed(link);
}

}  // namespace protocol
