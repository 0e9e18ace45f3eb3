/*
 * Sends Mail.Take_attachment with an index and a mail id, and Mail.Read with a mail id, through
 * SendRequestAndWait; each returns 1 when the sender returned nonzero, else 0.
 */
#include "activities/chores/mail_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace chores {

int RequestMailTakeAttachment(session::GameSession& s, int32_t index, int64_t id) {
  return protocol::SendRequestAndWait(s, "Mail", "Take_attachment",
                                      handlers::RequestParams({{"index", index}, {"id", id}})) != 0;
}

int RequestMailRead(session::GameSession& s, int64_t id) {
  return protocol::SendRequestAndWait(s, "Mail", "Read", handlers::RequestParams({{"id", id}})) !=
         0;
}

}  // namespace chores
