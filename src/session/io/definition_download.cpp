/*
 * Routes the protocol loader's definition fetches through a plain GET web request with a
 * ten-second timeout.
 */
#include "session/io/definition_download.h"

#include "protocol/io/definition_loader.h"
#include "session/io/web_request.h"

namespace session {

void InstallDefinitionDownload() {
  protocol::SetDefinitionFetcher([](const std::string& url) {
    constexpr int kTimeoutSeconds = 10;
    return WebRequest(url, "GET", "", "", kTimeoutSeconds, "");
  });
}

}  // namespace session
