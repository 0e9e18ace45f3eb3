#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace protocol {

// A module's switch: the session, the action name, the decoded answer and the
// link it came on (0 game, 1 cross-server).
using ResponseHandler = std::function<void(session::GameSession& session, const std::string& action,
                                           const JsonValue& answer, int link)>;

// The modules whose answers the program reads, in the order the router tests them.
const std::vector<std::string>& RoutedModules();

// Installs a module's switch; false for a module the router does not route.
bool RegisterResponseHandler(std::string_view module, ResponseHandler handler);
void UnregisterResponseHandler(std::string_view module);
bool HasResponseHandler(std::string_view module);

// Decodes one frame and routes it: debug copy, end of the waits for it, the
// module's switch, the panels to redraw. False when the frame broke a bound of
// outside input (the caller closes the link).
bool RouteResponse(session::GameSession& session, std::span<const uint8_t> frame, int cross);

// One pass routes at most this many frames, or this many bytes of frames (at least one
// frame), then yields to the event loop, so a burst never stalls timers or other links.
inline constexpr int kFramesPerPass = 256;
inline constexpr std::size_t kBytesPerPass = std::size_t{256} << 10;

enum class DrainEnd {
  kWaiting,  // no whole frame is left: the next bytes start the next pass
  kMore,     // the pass reached its bound with whole frames left: post another pass
  kBroken,   // a protocol error: the link must be closed (the rest is left alone)
};

// Cuts and routes the whole frames at the front of the link's receive buffer, within the
// bounds of one pass.
DrainEnd DrainReceiveBuffer(session::GameSession& session, int cross);

}  // namespace protocol
