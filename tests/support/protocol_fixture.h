/*
 * Holds a small protocol definition as JSON and loads it into the protocol tables. Mod maps module
 * names to ids and ids back to names, and Fun does the same for each module's functions. PTL gives
 * each function's sent (S) and received (R) fields with their wire types; an array is described by
 * a length type and an element layout.
 */
#pragma once

#include <string>

#include "protocol/json_value.h"
#include "protocol/protocol_definitions.h"
#include "protocol/protocol_lookup.h"

namespace testing_support {

// A small definition for tests of the protocol machinery, so they do not depend
// on the catalogue the program carries.
inline const char* kFixtureProtocol = R"({
 "ver":"2015022702","ver2":"68",
 "Mod":{"187":"Player","Player":187,"10":"Town","Town":10,"20":"Item","Item":20,
        "30":"Notify","Notify":30,"40":"Role_realm","Role_realm":40,"50":"Quest","Quest":50},
 "Fun":{"Player":{"2":"Check","Check":2,"3":"Info","Info":3},
        "Town":{"1":"Enter","Enter":1,"2":"Move","Move":2},
        "Item":{"1":"Get_all_items","Get_all_items":1},
        "Notify":{"1":"Coins_change","Coins_change":1,"2":"Quest_change","Quest_change":2},
        "Role_realm":{"1":"All_role_realm","All_role_realm":1},
        "Quest":{"1":"Update_quest","Update_quest":1}},
 "Enum":{"Player.LOGIN_STATUS_FAILED":0},"Cnum":{},
 "PTL":{"Player.Check":{"S":{},"R":{"state":"Int"}},
        "Player.Info":{"S":{},"R":{"nickname":"UTF","level":"Short","server_time":"Int"}},
        "Town.Enter":{"S":{"town_id":"Short"},"R":{"player_id":"Num","at_x":"Short","at_y":"Short"}},
        "Town.Move":{"S":{"to_x":"Short","to_y":"Short"},"R":{"to_x":"Short","to_y":"Short"}},
        "Item.Get_all_items":{"S":{},"R":{"items":{"arrlen":"UnsignedShort","arr":{"item_id":"Int","num":"Short"}}}},
        "Notify.Coins_change":{"S":{},"R":{"coins":"Num"}},
        "Notify.Quest_change":{"S":{},"R":{"quest_id":"Int"}},
        "Role_realm.All_role_realm":{"S":{},"R":{"n":"Byte"}},
        "Quest.Update_quest":{"S":{"quest_id":"Int"},"R":{}}}
})";

inline bool LoadFixtureProtocol(protocol::ProtocolDefinitions& defs) {
  protocol::JsonValue document;
  // Returns false only when the text does not parse; otherwise the tables are loaded and the
  // result is true.
  if (!protocol::JsonParse(document, kFixtureProtocol)) return false;
  protocol::LoadProtocolTables(defs, document);
  return true;
}

}  // namespace testing_support
