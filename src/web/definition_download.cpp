/*
 * Registers a protocol-definition fetcher that downloads with a plain GET through WebRequest.
 */
#include "web/definition_download.h"

#include "link/definition_loader.h"
#include "web/web_request.h"

namespace session {

void InstallDefinitionDownload() {
  protocol::SetDefinitionFetcher([](const std::string& url) {
    constexpr int kTimeoutSeconds = 10;
    return WebRequest(url, "GET", "", "", kTimeoutSeconds, "");
  });
}

}  // namespace session
