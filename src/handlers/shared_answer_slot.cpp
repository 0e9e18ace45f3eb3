/*
 * Maps each slot to one of two session answer members. KeepSharedAnswer scans the waits from
 * newest to oldest.
 */
#include "handlers/shared_answer_slot.h"

#include <string>

namespace handlers {

protocol::JsonValue& SharedSlotOf(session::GameSession& session, SharedSlot slot) {
  return slot == SharedSlot::kFirst ? session.responses.shared_answer
                                    : session.responses.shared_answer2;
}

void KeepSharedAnswer(session::GameSession& session, SharedSlot slot, std::string_view key,
                      const protocol::JsonValue& answer) {
  SharedSlotOf(session, slot) = answer;
  auto& waits = session.connection.waits;
  // Only the newest wait whose awaited key matches gets a resume action. It is stored under the
  // slot's name, so it replaces any earlier action of that name on the same wait.
  for (auto it = waits.rbegin(); it != waits.rend(); ++it) {
    if ((*it)->awaited != key) continue;
    const std::string name = slot == SharedSlot::kFirst ? "shared_answer" : "shared_answer2";
    (*it)->on_resume[name] = [slot, answer](session::GameSession& s) {
      SharedSlotOf(s, slot) = answer;
    };
    return;
  }
}

}  // namespace handlers
