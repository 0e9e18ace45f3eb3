#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/outside_names.h"
#include "session/game_session.h"

namespace protocol {

// Loads the definition the program carries (at start). False, with a log line,
// when it cannot be read; the definitions then keep what they held.
bool LoadBuiltInProtocol(session::GameSession& session);

// Fetches a URL's body for the definition download; empty on any failure.
using DefinitionFetcher = std::function<std::vector<uint8_t>(const std::string& url)>;
void SetDefinitionFetcher(DefinitionFetcher fetcher);

// Makes the definition in force match the game page's versions: the local file
// when it has them, else a download from the two bases, which is then kept.
void LoadProtocolDefinition(session::GameSession& session, const std::string& ver,
                            const std::string& ver2);

// Kept for callers that name it here.
using platform::IsSafeFileNamePart;

}  // namespace protocol
