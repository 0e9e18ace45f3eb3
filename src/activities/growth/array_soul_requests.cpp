/*
 * Array-soul senders that fold SendRequestAndWait's result to 1 when nonzero and 0 otherwise.
 * Refine and General_call build their parameters from the given position; All_array_soul sends
 * empty parameters.
 */
#include "activities/growth/array_soul_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace growth {

int RequestArraySoulAllArraySoul(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Array_soul", "All_array_soul", "{}") != 0;
}

int RequestArraySoulRefine(session::GameSession& s, int32_t pos) {
  return protocol::SendRequestAndWait(s, "Array_soul", "Refine",
                                      handlers::RequestParams({{"pos", pos}})) != 0;
}

int RequestArraySoulGeneralCall(session::GameSession& s, int32_t item_pos) {
  // General_call takes a list of item units. Here it always holds one entry, so item_pos 12 sends
  // items [{"pos": 12, "num": 1}].
  protocol::JsonValue unit;
  protocol::JsonParse(unit, "{}");
  protocol::JsonSetMember(unit, "pos", item_pos);
  protocol::JsonSetMember(unit, "num", 1);
  protocol::JsonValue items = handlers::EmptyArray();
  protocol::JsonArrayAppend(items, {unit});
  return protocol::SendRequestAndWait(s, "Array_soul", "General_call",
                                      handlers::RequestParams({{"items", items}})) != 0;
}

}  // namespace growth
