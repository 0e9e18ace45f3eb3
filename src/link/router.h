#pragma once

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

// Cuts and routes every whole frame in the link's receive buffer. False after a
// protocol error (the rest of the buffer is left alone).
bool DrainReceiveBuffer(session::GameSession& session, int cross);

}  // namespace protocol
