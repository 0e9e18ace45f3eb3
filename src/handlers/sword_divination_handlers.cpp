/*
 * Handles sword divination. Info derives the divinations left and seeds responses.number with the
 * current index. Each divination answer then adds its count onto that number, so Info must come
 * first.
 */
#include "handlers/sword_divination_handlers.h"

#include "handlers/handler_family.h"

namespace handlers {

namespace {

constexpr int64_t kDailyDivinations = 2;

}  // namespace

void HandleSwordDivinationResponse(session::GameSession& session, const std::string& action,
                                   const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Info", OnSwordDivinationInfo},
      {"Divination", OnSwordDivinationDivination},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnSwordDivinationInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  // The divinations left are the daily limit of 2 minus the times used. For example, times = 1
  // leaves 1.
  session.counters.divinations = static_cast<int32_t>(kDailyDivinations - ReadInt(answer, "times"));
  session.responses.number = ReadInt(answer, "index");
  session.responses.answered = 1;
}

void OnSwordDivinationDivination(session::GameSession& session, const protocol::JsonValue& answer) {
  int32_t& result = session.responses.number;
  // The addition is done in 64 bits, then narrowed back to 32 bits. For example, an index of 4
  // plus num 3 gives 7.
  result = static_cast<int32_t>(static_cast<int64_t>(result) + ReadInt(answer, "num"));
}

}  // namespace handlers
