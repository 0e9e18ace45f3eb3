#include "road/cross_link.h"

#include "app/log_writer.h"
#include "handlers/handler_family.h"
#include "link/game_link.h"
#include "link/send_and_wait.h"
#include "platform/event_pump.h"
#include "road/connection.h"
#include "road/game_login.h"

namespace session {

bool SendRawPacket(GameSession& session, std::span<const uint8_t> bytes, int wait_counter,
                   bool cross) {
  ConnectionRecord& c = session.connection;
  c.wait_counter = wait_counter;
  const bool lost = cross ? session.cross_state == 4 : session.state == 4;
  bool sent = false;
  if (!c.host.empty() && !lost) {
    (cross ? c.cross_buffer : c.game_buffer).clear();
    sent = protocol::SendOnLink(protocol::LinkOf(session, cross ? 1 : 0), bytes);
  }
  platform::WaitPumpingEvents(sent ? 300 : 1000);
  return sent;
}

bool RequestCrossServerId(GameSession& session) {
  protocol::JsonParse(session.events.cross_login.activities, "[]");
  return protocol::SendRequestAndWait(session, "Player", "Get_cross_server_id", "{}") == 1;
}

bool RequestCrossLoginInfo(GameSession& session) {
  return protocol::SendRequestAndWait(session, "Player", "Get_cross_login_info", "{}") == 1;
}

bool ConnectCrossSocket(const std::shared_ptr<GameSession>& session) {
  ConnectionRecord& c = session->connection;
  GameLink& link = ReadyLink(session, c.cross_link, LinkKind::Cross);
  if (protocol::ConnectLink(link, c.host, c.port, kConnectTimeoutMs)) return true;
  app::LogLine(*session, "[系统]", "连接跨服端口失败");
  return false;
}

std::string CrossLoginParams(const CrossLoginBlock& ticket) {
  // info and hash are held as the JSON texts the server sent; they go back as
  // those values, never pasted into the parameter text.
  protocol::JsonValue info;
  protocol::JsonValue hash;
  if (!protocol::JsonParse(info, ticket.info) || !protocol::JsonParse(hash, ticket.hash)) {
    return "{}";
  }
  return handlers::RequestParams(
      {{"info", info}, {"time", std::string_view(ticket.time)}, {"hash", hash}});
}

bool SendCrossLogin(GameSession& session) {
  CrossLoginBlock& ticket = session.events.cross_login;
  if (ticket.sid == 0) ticket.sid = session.login_params.si;
  if (!SendRawPacket(session, OpeningPacket(ticket.sid), 0, true)) return false;
  return protocol::SendRequestAndWait(session, "Player", "Cross_login", CrossLoginParams(ticket),
                                      protocol::WaitOptions().OnCross()) == 1;
}

void MarkCrossLinkLost(GameSession& session) {
  session.connection.cross_buffer.clear();
  session.cross_state = 4;
  CrossLoginBlock& ticket = session.events.cross_login;
  ticket.sid = 0;
  ticket.info.clear();
  ticket.time.clear();
  ticket.hash.clear();
}

bool CrossLogin(GameSession& session) {
  session.cross_state = 1;
  // The answer handler sets 1 or 0; still -1 afterwards means no answer came.
  session.responses.answered = -1;
  const bool sent = SendCrossLogin(session);
  const bool answered = session.responses.answered != -1;
  if (!answered) session.responses.answered = 0;
  if (!sent) {
    // A close during the login has already marked the link lost.
    if (session.cross_state != 4) session.cross_state = 0;
    return false;
  }
  // The answer handler sets 3 on success; anything else leaves the link unusable.
  if (session.cross_state == 3) {
    session.cross_state = 2;
    return true;
  }
  if (session.cross_state == 4) return false;  // closed meanwhile, already logged
  // A refusal was logged by the answer handler.
  if (!answered) app::LogLine(session, "[跨服]", "登录未获应答");
  // A refused or unanswered ticket is not tried again: the next call fetches a new one.
  MarkCrossLinkLost(session);
  RetireLink(session.connection.cross_link);
  return false;
}

void EnsureCrossServerLink(const std::shared_ptr<GameSession>& session, int activity_kind) {
  if (session->cross_state != 0 && session->cross_state != 4) return;
  CrossLoginBlock& ticket = session->events.cross_login;
  if (ticket.info.empty()) {
    RequestCrossServerId(*session);
    ticket.sid = 0;
    const protocol::JsonValue& list = ticket.activities;
    for (int i = 0, n = protocol::JsonArrayLength(list); i < n; ++i) {
      const protocol::JsonValue entry = protocol::JsonArrayElement(list, i);
      if (protocol::JsonMemberInt(entry, "index") == activity_kind) {
        ticket.sid = protocol::JsonMemberInt(entry, "sid");
        break;
      }
    }
    RequestCrossLoginInfo(*session);
  }
  if (ConnectCrossSocket(session)) CrossLogin(*session);
}

}  // namespace session
