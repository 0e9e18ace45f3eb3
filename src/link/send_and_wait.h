#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "protocol/codec.h"
#include "session/game_session.h"

namespace protocol {

// How a caller waits: for its own answer unless `awaited` is given, for 5 s
// unless a timeout is given, on the game link unless `cross` is 1.
struct WaitOptions {
  std::string awaited;
  bool use_awaited = false;
  int timeout = 5;
  bool use_timeout = false;
  int cross = 0;

  static WaitOptions For(std::string answer) {
    WaitOptions o;
    o.awaited = std::move(answer);
    o.use_awaited = true;
    return o;
  }
  WaitOptions& Timeout(int seconds) {
    timeout = seconds;
    use_timeout = true;
    return *this;
  }
  WaitOptions& OnCross() {
    cross = 1;
    return *this;
  }
};

// Waits nest when handlers send from inside pushes; deeper than this a request is
// refused, so no pattern of pushes can exhaust the stack.
constexpr size_t kMaxWaitDepth = 32;

// True, with one "[错误]" line naming the request, when a new wait would pass
// kMaxWaitDepth.
bool WaitTooDeep(const session::GameSession& session, std::string_view request);

// The request frame with its bookkeeping: the last request and frame of the
// connection, and the debug copy while that file is open (not when the game link
// is lost).
EncodedRequest BuildRequestPacket(session::GameSession& session, std::string_view module,
                                  std::string_view action, std::string_view params, int cross);

// Sends one request and waits for its answer while events keep being processed.
// 1 when the frame was sent (answered, timed out or link lost), 0 when refused
// (no game entered, link lost, waits nested too deep, parameters of the wrong
// kind) or the send failed.
int SendRequestAndWait(session::GameSession& session, std::string_view module,
                       std::string_view action, std::string_view params,
                       const WaitOptions& options = {});

// Sends a built frame and holds the caller until the awaited answer, the end of
// the counter or the loss of the link: the common end of every send.
int SendFrameAndWait(session::GameSession& session, std::span<const uint8_t> frame,
                     std::string awaited, int counter, int cross);

// True when the link the options name is lost.
bool IsLinkLost(const session::GameSession& session, int cross);

}  // namespace protocol
