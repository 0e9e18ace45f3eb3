/*
 * Sends the side-quest hand-in and the equipment-making request, each with its item list parsed
 * from JSON text into the request parameters.
 */
#include "activities/combat/quest_item_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace combat {

namespace {

protocol::JsonValue Parsed(const std::string& text) {
  protocol::JsonValue v;
  // Text that fails to parse is replaced by an empty array, so a malformed list goes out as no
  // items.
  if (!protocol::JsonParse(v, text)) protocol::JsonParse(v, "[]");
  return v;
}

}  // namespace

// The quest id and the parsed items make up the parameters, and a nonzero send result gives 1.
int RequestReceiveSideQuestAward(session::GameSession& s, int32_t side_quest_id,
                                 const std::string& items) {
  return protocol::SendRequestAndWait(s, "Side_quest", "Receive_award",
                                      handlers::RequestParams({{"side_quest_id", side_quest_id},
                                                               {"items", Parsed(items)}})) != 0
             ? 1
             : 0;
}

// All four values go into one parameter object, and making_type is passed through unchanged.
int RequestEquipmentMaking(session::GameSession& s, const std::string& items, int32_t new_item_id,
                           int32_t make_num, int32_t making_type) {
  return protocol::SendRequestAndWait(s, "Equipment", "Making",
                                      handlers::RequestParams({{"items", Parsed(items)},
                                                               {"new_item_id", new_item_id},
                                                               {"make_num", make_num},
                                                               {"making_type", making_type}})) != 0
             ? 1
             : 0;
}

}  // namespace combat
