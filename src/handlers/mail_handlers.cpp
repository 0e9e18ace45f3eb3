/*
 * Routes the Mail module's answers through an action table. The full list answer is kept whole in
 * the first shared slot under "Mail.Get_list". The unread list only updates two counters. Read and
 * Take_attachment answers are ignored.
 */
#include "handlers/mail_handlers.h"

#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"

namespace handlers {

void HandleMailResponse(session::GameSession& session, const std::string& action,
                        const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Get_list", OnMailGetList},
      {"Get_unread_list", OnMailGetUnreadList},
      {"Read", IgnoreAnswer},
      {"Take_attachment", IgnoreAnswer},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnMailGetList(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Mail.Get_list", answer);
}

void OnMailGetUnreadList(session::GameSession& session, const protocol::JsonValue& answer) {
  // Only the counts are read; the entries of the unread list itself are not stored.
  session.counters.unread_mails = ReadInt(answer, "unread_num");
  session.counters.mail_total = ReadInt(answer, "total");
}

}  // namespace handlers
