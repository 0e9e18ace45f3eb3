#pragma once

#include <string>
#include <string_view>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace app {

// The holy-land run's debug file: while its number in the holy-land block is above 0,
// every log line, request and answer is copied into it. Secrets never reach it: the
// callers hand over the texts below, in which login tickets and cookies are masked.
void CopyToDebugFile(const session::GameSession& session, std::string_view text);

// A request's parameters or an answer as JSON text, with the value of every member
// that may hold a login ticket or a cookie (hash, hashcode, hash_code, info, any name
// with "cookie"; letter case aside) replaced by "***", at any depth. A text that is no
// JSON is masked whole.
std::string MaskedJsonText(std::string_view json_text);
std::string MaskedJson(const protocol::JsonValue& value);

// A log line with the values of the game's cookies (_viz_auth_…=value) masked.
std::string MaskedLogText(std::string_view text);

}  // namespace app
