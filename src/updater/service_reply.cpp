/*
 * Decodes a service reply into a JSON object by undoing the service-alphabet Base64 and the key
 * cipher; parsing into a local leaves `answer` unchanged on failure.
 */
#include "updater/service_reply.h"

#include <string>

#include "updater/service_codec.h"

namespace updater {

bool DecodeServiceReply(std::string_view reply, const ServiceSettings& settings,
                        protocol::JsonValue& answer) {
  const std::string plain =
      ServiceDecrypt(Base64Decode(reply, settings.alphabet, true), settings.key);
  protocol::JsonValue parsed;
  if (plain.empty() || !protocol::JsonParse(parsed, plain) ||
      protocol::JsonGetType(parsed) != protocol::kJsonObject) {
    return false;
  }
  answer = parsed;
  return true;
}

}  // namespace updater
