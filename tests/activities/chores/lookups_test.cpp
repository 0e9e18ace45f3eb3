// The two lookups later routines share: a value of a game-data table found by another
// column, and the bag position new items may go to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/activity_fixture.h"
#include "activities/chores/bag_slot.h"
#include "activities/chores/game_data_value.h"
#include "app/program_context.h"
#include "support/test_program.h"

namespace chores {
namespace {

using activities::testing::Json;

// Adds or replaces one named table in the program-wide data tables; the other tables stay, so a
// test can overwrite ItemTypeList partway through.
void SetTable(const char* name, const char* text) {
  protocol::JsonValue& tables = app::Program().data_tables.tables;
  // JsonSetMember needs an object, so anything else held there is first replaced by an empty one.
  if (protocol::JsonGetType(tables) != protocol::kJsonObject) protocol::JsonParse(tables, "{}");
  protocol::JsonSetMember(tables, name, Json(text));
}

// Each case reads column `result` of the row whose column `match` holds `value`; -1 means no such
// row. Rows '9' and '2' both hold 300, and 9 is wanted although key 2 is lower, so rows are taken
// in the order the table lists them.
TEST(FindGameDataValue, TheResultColumnOfTheFirstRowInTheTablesOrder) {
  testing_support::TestProgram t;
  // Rows listed out of id order; 洛阳 and 长安 share the key 300.
  SetTable("TownList",
           "{'9':[9,300,'洛阳'],'2':[2,300,'长安'],'4':[4,3.00000005,'襄阳'],"
           "'5':[5,7.0001,'大理'],'6':[6.9,8,'扬州'],'7':[4294967303,11,'苏州'],'8':[8]}");
  SetTable("EmptyList", "{}");
  struct Case {
    const char* name;
    const char* table;
    int32_t value;
    int32_t match;
    int32_t result;
    int32_t want;
  };
  // 3.00000005 is 5e-8 from 3 and matches, while 7.0001 is 1e-4 from 7 and does not. 6.9 truncates
  // to 6, and 4294967303 is 2^32 + 7. Row '8' lacks column 1, which reads as 0, so a search for 0
  // finds it.
  const Case cases[] = {
      {"two rows match: the first listed", "TownList", 300, 1, 0, 9},
      {"no row holds the key", "TownList", 301, 1, 0, -1},
      {"within 1e-7 matches", "TownList", 3, 1, 0, 4},
      {"1e-4 off does not", "TownList", 7, 1, 0, -1},
      {"a real result is truncated", "TownList", 8, 1, 0, 6},
      {"a 64-bit result keeps its low 32 bits", "TownList", 11, 1, 0, 7},
      {"a row without the match column matches 0", "TownList", 0, 1, 0, 8},
      {"a missing result cell reads 0", "TownList", 300, 1, 5, 0},
      {"any column pair", "TownList", 2, 0, 1, 300},
      {"a missing table", "NoSuchList", 300, 1, 0, -1},
      {"an empty table", "EmptyList", 0, 1, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindGameDataValue(c.table, c.value, c.match, c.result), c.want) << c.name;
  }
}

// Bag places run from 6 up to bag_size. An empty bag gives 6, places 6 to 30 fill a bag of 30, and
// 0 means no place.
TEST(FindBagSlotForItem, AStackWithRoomElseTheLowestFreeBagPlaceUnlessTheBagIsFull) {
  testing_support::TestProgram t;
  // 阅历之书 (590) stacks to 10, 友情之书 (626) to 1; item 7 has no row.
  SetTable("ItemList", "{'590':[590,3,0,0,'阅历之书'],'626':[626,4,0,0,'友情之书']}");
  SetTable("ItemTypeList", "{'3':[3,0,10],'4':[4,0,1]}");
  using session::ItemEntry;
  // Builds the blank first entry plus one single item 999, which has no ItemList row, at each
  // given place.
  auto at = [](std::vector<int32_t> places) {
    std::vector<ItemEntry> items = {ItemEntry{}};  // the blank entry a session starts with
    for (int32_t pos : places) items.push_back({999, pos, 1, 0, 0});
    return items;
  };
  auto with = [](std::vector<ItemEntry> items, ItemEntry extra) {
    items.push_back(extra);
    std::sort(items.begin(), items.end(),
              [](const ItemEntry& a, const ItemEntry& b) { return a.pos < b.pos; });
    return items;
  };
  std::vector<int32_t> full;
  for (int32_t pos = 6; pos < 31; ++pos) full.push_back(pos);
  struct Case {
    const char* name;
    std::vector<ItemEntry> items;
    int32_t bag_size;
    int32_t item_id;
    int32_t count;
    int32_t want;
  };
  // A stack of 8 takes 2 more (10, the limit) but not 3 (11). A stack with room is joined even at
  // 40, past a full bag. A bag_size of 0 gives 0.
  const Case cases[] = {
      {"a stack of 8 takes 2 more", with(at({6}), {590, 7, 8, 0, 0}), 60, 590, 2, 7},
      {"not 3 more: the next free place", with(at({6}), {590, 7, 8, 0, 0}), 60, 590, 3, 8},
      {"a gap at 8", at({6, 7, 9}), 60, 590, 1, 8},
      {"after 6 to 8, before the warehouse", at({6, 7, 8, 62, 63}), 60, 590, 1, 9},
      {"after 6 to 8 alone", at({6, 7, 8}), 60, 590, 1, 9},
      {"an empty bag", {}, 30, 590, 1, 6},
      {"25 of 30 taken: full", at(full), 30, 590, 1, 0},
      {"full, but a stack has room", with(at(full), {590, 40, 3, 0, 0}), 30, 590, 1, 40},
      {"a stack at its limit of 1", with(at({6}), {626, 7, 1, 0, 0}), 60, 626, 1, 8},
      {"no ItemList row: no stack", with(at({6}), {7, 7, 1, 0, 0}), 60, 7, 1, 8},
      {"no item list answer yet", {ItemEntry{}}, 0, 590, 1, 0},
  };
  for (const Case& c : cases) {
    session::GameSession s;
    s.items = c.items;
    s.player.bag_size = c.bag_size;
    EXPECT_EQ(FindBagSlotForItem(s, c.item_id, c.count), c.want) << c.name;
  }
  // Item type 0 takes ItemTypeList row 0 when there is one.
  SetTable("ItemTypeList", "{'0':[0,0,5]}");
  session::GameSession s;
  // Row 0 now gives item 7 a limit of 5, so its stack of 1 at 7 is joined, where the matching case
  // above gave 8.
  s.items = with(at({6}), {7, 7, 1, 0, 0});
  s.player.bag_size = 60;
  EXPECT_EQ(FindBagSlotForItem(s, 7, 1), 7);
}

}  // namespace
}  // namespace chores
