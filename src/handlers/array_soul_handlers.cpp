/*
 * Handles Array_soul answers. The full list is kept in the first shared slot, while summon and
 * refine answers raise the session's answered flag, and the summon also logs the name of what was
 * obtained.
 */
#include "handlers/array_soul_handlers.h"

#include "app/log_writer.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"

namespace handlers {

void HandleArraySoulResponse(session::GameSession& session, const std::string& action,
                             const protocol::JsonValue& answer) {
  if (action == "All_array_soul") return OnArraySoulAllArraySoul(session, answer);
  if (action == "General_call") return OnArraySoulGeneralCall(session, answer);
  if (action == "Refine") return OnArraySoulRefine(session, answer);
}

void OnArraySoulAllArraySoul(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Array_soul.All_array_soul", answer);
}

void OnArraySoulGeneralCall(session::GameSession& session, const protocol::JsonValue& answer) {
  session.responses.answered = 1;
  // The name is looked up in column 1 of the ArraySoulList game data by the answer's
  // array_soul_id.
  app::LogLine(session, "[阵印召唤]",
               "获得：" + GameDataText("ArraySoulList", ReadInt64(answer, "array_soul_id"), 1));
}

void OnArraySoulRefine(session::GameSession& session, const protocol::JsonValue&) {
  // Only signals that the answer came; its content is not read.
  session.responses.answered = 1;
}

}  // namespace handlers
