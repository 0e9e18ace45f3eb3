#pragma once

#include <string_view>

#include "protocol/json_value.h"
#include "updater/service_settings.h"

namespace updater {

// The service's reply read back: Base64 in the service alphabet, then the inner cipher with the
// service key, then JSON. False, and `answer` untouched, unless that gives a JSON object.
bool DecodeServiceReply(std::string_view reply, const ServiceSettings& settings,
                        protocol::JsonValue& answer);

}  // namespace updater
