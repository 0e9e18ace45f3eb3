#pragma once

#include <string>
#include <string_view>

namespace session {

// The host of an address: behind "http://" (the only scheme recognised) or from
// the start, up to the next "/"; the port is cut off unless `keep_port`. Lower case.
std::string UrlHost(std::string_view url, bool keep_port = false);

// Everything from the first "/" behind the host to the end, query included; "/" when none.
std::string UrlPath(std::string_view url);

// The number behind the host's ":", or 80 when the host has no port.
int UrlPort(std::string_view url);

}  // namespace session
