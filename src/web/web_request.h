#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace session {

// One HTTP or HTTPS request, awaited while window, timer and socket events keep
// being processed. Returns the answer's body whatever its status; empty on any
// failure (no answer, a refused certificate, a method the plain road does not
// send, or the time-out, which counts from the start of the request).
//
// An address that begins with "https://" takes the HTTPS road: `headers` is the
// Referer value (the address when empty), the cookie text is sent when not empty,
// the cookie store is not used, and the answer's cookies are appended to
// `response_cookies`. Any other address is fetched as plain HTTP: `headers` holds
// extra "Name: value" lines ended by CR LF; a cookie text that is not blank is
// sent as it is, otherwise the program's cookie store supplies and keeps the
// cookies; `response_cookies` is replaced by the answer's cookies.
// Response cookies read "name=value; name=value" (cookies with an empty value are left out).
// A cookie text goes only to the host of `url`: a redirect to another host gets what the
// cookie store holds for that host instead.
// A time-out of 0 (or below) means 90 seconds. `store_cookies` has no effect here.
// An answer whose body passes `max_body_bytes` is cut off and counts as a failure.
// `http_status` receives the HTTP status of the last answer, 0 on any failure.
inline constexpr std::size_t kWebBodyLimit = std::size_t{16} << 20;

std::vector<uint8_t> WebRequest(const std::string& url, const std::string& method = {},
                                const std::string& headers = {}, const std::string& body = {},
                                int timeout_s = 0, const std::string& cookie_text = {},
                                std::string* response_cookies = nullptr, bool store_cookies = false,
                                std::size_t max_body_bytes = kWebBodyLimit,
                                int* http_status = nullptr);

}  // namespace session
