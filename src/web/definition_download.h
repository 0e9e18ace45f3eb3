#pragma once

namespace session {

// Lets the protocol-definition loader download through WebRequest: a GET with no
// extra headers, no body and no cookie, 10 seconds at most.
void InstallDefinitionDownload();

}  // namespace session
