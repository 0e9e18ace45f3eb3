#pragma once

#include <cstddef>
#include <string>

#include "updater/service_settings.h"

namespace updater {

// Replies of the service are small; a larger one is cut off and counts as no reply.
inline constexpr std::size_t kServiceReplyLimit = std::size_t{1} << 20;

// Posts "v=1.1&content=" + payload to the primary address (10 s), then to each fallback that
// differs from it (8 s) until a reply is the service's answer or mentions "Mysql" in any case;
// at most five posts. A reply is the service's answer when it holds the sentinel; with no
// sentinel set, when it is an HTTP 2xx answer that starts with "err:code" or decodes with the
// key and alphabet. Returns the last reply with every sentinel removed.
std::string PostToService(const std::string& payload, const ServiceSettings& settings);

}  // namespace updater
