/*
 * Sends requests and holds the caller in a nested event loop until the answer arrives.
 * SendRequestAndWait refuses when there is no host, the link is lost or waits nest too deep.
 * Otherwise it encodes the frame through BuildRequestPacket and hands it to SendFrameAndWait.
 * SendFrameAndWait pushes a wait, sends, and pumps events until the wait's counter reaches zero or
 * the link is lost.
 */
#include "link/send_and_wait.h"

#include "app/debug_copy.h"
#include "app/log_writer.h"
#include "app/program_context.h"
#include "link/game_link.h"
#include "link/wait_stack.h"
#include "platform/event_pump.h"

namespace protocol {

bool WaitTooDeep(const session::GameSession& session, std::string_view request) {
  // The test is >=, so with 32 waits open the 33rd request is refused.
  if (session.connection.waits.size() < kMaxWaitDepth) return false;
  app::LogLine(session, "[错误]", "等待层数过多,未发送:" + std::string(request));
  return true;
}

bool IsLinkLost(const session::GameSession& session, int cross) {
  return (cross ? session.cross_state : session.state) == 4;
}

EncodedRequest BuildRequestPacket(session::GameSession& session, std::string_view module,
                                  std::string_view action, std::string_view params, int cross) {
  const int32_t trailer =
      cross ? session.connection.cross_trailer : session.connection.game_trailer;
  EncodedRequest request =
      EncodeRequestFrame(app::Program().definitions, module, action, params, trailer);
  // Tests the game state even for cross requests, so while the game link is lost no request's
  // bookkeeping is updated.
  if (session.state != 4) {
    std::string line = std::string(module) + "<->" + std::string(action) + ":" + request.params;
    session.connection.last_packet = request.bytes;
    if (session.events.holy_land.ProtocolLogFile > 0) {
      app::CopyToDebugFile(session, (cross ? "SED_Cross::" : "SED::") + std::string(module) +
                                        "<->" + std::string(action) + ":" +
                                        app::MaskedJsonText(request.params) + "\r\n\r\n");
    }
    session.connection.last_request = std::move(line);
  }
  return request;
}

int SendRequestAndWait(session::GameSession& session, std::string_view module,
                       std::string_view action, std::string_view params,
                       const WaitOptions& options) {
  const int cross = options.cross ? 1 : 0;
  if (session.connection.host.empty() || IsLinkLost(session, cross)) return 0;
  if (WaitTooDeep(session, std::string(module) + "." + std::string(action))) return 0;

  EncodedRequest request = BuildRequestPacket(session, module, action, params, cross);
  if (!request.ok) {
    app::LogLine(session, "[错误]",
                 "请求参数类型不符:" + std::string(module) + "." + std::string(action));
    return 0;
  }
  std::string awaited =
      options.use_awaited ? options.awaited : std::string(module) + "." + std::string(action);
  // The counter is in CountDownWaits ticks, one per second, with 5 as the default.
  return SendFrameAndWait(session, request.bytes, std::move(awaited),
                          options.use_timeout ? options.timeout : 5, cross);
}

int SendFrameAndWait(session::GameSession& session, std::span<const uint8_t> frame,
                     std::string awaited, int counter, int cross) {
  auto wait = PushWait(session.connection, std::move(awaited), counter, cross);
  // The receive buffer is left alone: a partial frame in it is the start of the
  // next answer, and dropping it would break the framing of everything after.
  if (!SendOnLink(LinkOf(session, cross), frame)) {
    PopWait(session.connection, wait);
    // A failed send still pumps events for about a second before it returns 0.
    platform::WaitPumpingEvents(1000);
    return 0;
  }
  // A first 300 ms pump gives quick answers time to arrive, and then 100 ms steps recheck the
  // wait. Its counter reaches 0 through the answer (EndWaitsFor), the CountDownWaits ticks, or
  // EndWaitsOnLink.
  platform::WaitPumpingEvents(300);
  while (wait->counter != 0 && !IsLinkLost(session, cross)) platform::WaitPumpingEvents(100);
  PopWait(session.connection, wait);
  // Resume callbacks stored on the wait run only after it is popped, so they see the outer wait as
  // the innermost one.
  for (auto& [name, resume] : wait->on_resume) resume(session);
  return 1;
}

}  // namespace protocol
