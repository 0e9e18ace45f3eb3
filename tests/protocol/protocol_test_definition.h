/*
 * Holds a hand-written protocol definition as JSON text, with helpers that build and load it for
 * the protocol tests. TestDefinitions parses kTestDefinition and loads it through
 * LoadProtocolTables. In that text, "Mod" maps each module name to its number and back, and "Fun"
 * does the same for each module's actions. "PTL" gives, for each "Module.Action", the send layout
 * ("S") and the receive layout ("R"). NestedFieldObject and NestedParams build a deeply nested
 * layout and matching parameters; callers should pass both the same level count so that the
 * parameters fit the layout.
 */
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "json_test_util.h"
#include "protocol/json_value.h"
#include "protocol/protocol_definitions.h"
#include "protocol/protocol_lookup.h"

namespace protocol::testing {

using Bytes = std::vector<uint8_t>;

// A small definition written by hand: a few real-looking messages and a "Test" module
// whose messages each exercise one wire form.
inline constexpr std::string_view kTestDefinition = R"({
  "ver": "2015022702",
  "ver2": "68",
  "Mod": {"187": "Player", "Player": 187, "120": "Soul", "Soul": 120,
          "62": "Equipment", "Equipment": 62, "30": "Cycle_clear_master",
          "Cycle_clear_master": 30, "7": "Item", "Item": 7, "9": "Test", "Test": 9},
  "Fun": {
    "Player": {"2": "Check", "Check": 2},
    "Soul": {"1": "Info", "Info": 1},
    "Equipment": {"86": "148", "148": 86},
    "Cycle_clear_master": {"51": "Award", "89": "Award", "Award": 51},
    "Item": {"40": "Sort_item", "Sort_item": 40},
    "Test": {"1": "Say", "Say": 1, "2": "Longs", "Longs": 2, "3": "List", "List": 3,
             "4": "Codes", "Codes": 4, "5": "Empty", "Empty": 5, "6": "Silent", "Silent": 6}
  },
  "Enum": {"Arena.RECORD_MODE_NO_DATA": 0, "Battle.BATTLE_TYPE_GHOST": 7},
  "Cnum": {"Activity.REMIND_SECONDS": 300, "Activity.EVERY_DAY": -1},
  "PTL": {
    "Player.Check": {"S": {}, "R": {"state": "Int"}},
    "Soul.Info": {"S": {}, "R": {"level": "Short"}},
    "Equipment.148": {"S": {"item_id": "Int"}, "R": {"result": "Byte"}},
    "Cycle_clear_master.Award": {"S": {}, "R": {"award": "UnsignedByte"}},
    "Item.Sort_item": {
      "S": {"is_bag": "Byte", "items": {"arrlen": "Byte", "arr": {"item_id": "Short",
            "original_pos_infos": {"arrlen": "Byte", "arr": {"num": "Short", "pos": "Short"}},
            "num": "Short"}}},
      "R": {"result": "Byte", "items": {"arrlen": "UnsignedShort", "arr": {"item_id": "Short",
            "original_pos_infos": {"arrlen": "UnsignedByte", "arr": {"num": "Short", "pos": "Short"}},
            "num": "Short"}}}},
    "Test.Say": {"S": {"name": "UTF", "n": "Num"}, "R": {"name": "UTF", "n": "Num"}},
    "Test.Longs": {"S": {"x": {"arrlen": "Long", "arr": "Short"}, "after": "Byte"},
                   "R": {"x": {"arrlen": "Long", "arr": "Short"}, "after": "Byte", "l": "Long",
                         "tail": "Byte"}},
    "Test.List": {"S": {"recs": [{"a": "Byte", "name": "UTF"}]},
                  "R": {"recs": [{"a": "Byte", "name": "UTF"}]}},
    "Test.Codes": {"S": {"codes": {"arrlen": "UnsignedShort", "arr": "Byte"}},
                   "R": {"codes": {"arrlen": "UnsignedShort", "arr": "Byte"}}},
    "Test.Empty": {"S": {}, "R": {}},
    "Test.Silent": {"S": {}}
  }
})";

// Parses and loads the text again on every call, so each test gets its own ProtocolDefinitions and
// can change it freely.
inline ProtocolDefinitions TestDefinitions() {
  ProtocolDefinitions defs;
  LoadProtocolTables(defs, Parsed(kTestDefinition));
  return defs;
}

// {"r": {"arrlen": "UnsignedByte", "arr": ...}} around {"v": "Byte"}, `levels` records deep.
// Built member by member: the JSON reader refuses texts nested this deep.
inline JsonValue NestedFieldObject(int levels) {
  // Starts from the innermost record. With levels 0 the result is just {"v":"Byte"}.
  JsonValue record;
  JsonSetMember(record, "v", std::string_view("Byte"));
  // Each pass wraps the current record as the element type of an array field "r". For example,
  // levels 2 gives
  // {"r":{"arrlen":"UnsignedByte","arr":{"r":{"arrlen":"UnsignedByte","arr":{"v":"Byte"}}}}}.
  for (int i = 0; i < levels; ++i) {
    JsonValue array;
    JsonSetMember(array, "arrlen", std::string_view("UnsignedByte"));
    JsonSetMember(array, "arr", record);
    JsonValue outer;
    JsonSetMember(outer, "r", array);
    // The wrapped object becomes the record that the next level wraps, so the first level built
    // ends up innermost.
    record = outer;
  }
  return record;
}

// Parameters for NestedFieldObject: one element per level, {"v": 5} innermost.
inline JsonValue NestedParams(int levels) {
  JsonValue record;
  JsonSetMember(record, "v", int32_t{5});
  // Each level is a one-element array, so every "arrlen" the layout reads is 1. For example,
  // levels 1 gives {"r":[{"v":5}]}.
  for (int i = 0; i < levels; ++i) {
    JsonValue elements;
    JsonArrayAppend(elements, {record});
    JsonValue outer;
    JsonSetMember(outer, "r", elements);
    record = outer;
  }
  return record;
}

}  // namespace protocol::testing
