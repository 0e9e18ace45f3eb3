/*
 * Sends a World.Chat request with the channel and text as its parameters, and returns what
 * SendRequestAndWait returns.
 */
#include "handlers/world_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace handlers {

int RequestWorldChat(session::GameSession& session, int32_t chat_type, std::string_view text) {
  return protocol::SendRequestAndWait(session, "World", "Chat",
                                      RequestParams({{"chat_type", chat_type}, {"message", text}}));
}

}  // namespace handlers
