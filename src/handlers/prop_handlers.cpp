/*
 * Sets the answered flag for a Prop Open_box answer; any other Prop action is ignored.
 */
#include "handlers/prop_handlers.h"

namespace handlers {

void HandlePropResponse(session::GameSession& session, const std::string& action,
                        const protocol::JsonValue& answer) {
  if (action == "Open_box") return OnPropOpenBox(session, answer);
}

void OnPropOpenBox(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
}

}  // namespace handlers
