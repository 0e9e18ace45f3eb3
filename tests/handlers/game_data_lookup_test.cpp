/*
 * Tests the lookups into game data tables loaded with SetTable, where each table maps a row id to
 * an array of columns. The lookups read one column as text or as a number, find experience for a
 * role and level, and find the first row whose key column holds a value. Each lookup here falls
 * back to a fixed result instead of failing when the table, row or column is missing.
 */
#include "handlers/game_data_lookup.h"

#include <gtest/gtest.h>

#include "handler_test_util.h"

namespace handlers {
namespace {

using testing::HandlerProgram;
using testing::SetTable;

// Column 4 of row 10 holds text and column 5 a number, and each getter converts the other's kind:
// the number becomes its digits and the text becomes 0. A short row, a missing id, an unknown
// table and a negative column all give "0" and 0.
TEST(GameDataLookup, ColumnsOfARowById) {
  HandlerProgram h;
  SetTable("ItemList", "{'10':[10,0,0,0,'草药',25],'11':[11]}");
  struct Case {
    const char* table;
    int64_t id;
    int column;
    std::string text;
    int32_t number;
  };
  const Case cases[] = {
      {"ItemList", 10, 4, "草药", 0}, {"ItemList", 10, 5, "25", 25}, {"ItemList", 11, 4, "0", 0},
      {"ItemList", 12, 4, "0", 0},    {"NoSuchList", 10, 4, "0", 0}, {"ItemList", 10, -1, "0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.id) + " " +
                 std::to_string(c.column));
    EXPECT_EQ(GameDataText(c.table, c.id, c.column), c.text);
    EXPECT_EQ(GameDataInt(c.table, c.id, c.column), c.number);
  }
}

// Columns are id, role, level and experience. Roles 51 and 52 both take the role-51 row of the
// level, and any other role takes the role-0 row. So 51 finds nothing at level 31, where only a
// role-0 row exists, and an experience stored as text still counts.
TEST(GameDataLookup, ExperienceByRoleAndLevel) {
  HandlerProgram h;
  // Rows are walked in the table's order: the first match counts.
  SetTable("RoleLevelList",
           "{'1':[1,0,30,5000],'2':[2,51,30,7000],'3':[3,51,30,9999],'4':[4,0,31,'6000']}");
  struct Case {
    int32_t role_id;
    int32_t level;
    int32_t exp;
  };
  const Case cases[] = {
      {51, 30, 7000}, {52, 30, 7000}, {7, 30, 5000}, {0, 30, 5000},
      {7, 31, 6000},  {51, 31, 0},    {7, 99, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpForLevel(c.role_id, c.level), c.exp) << c.role_id << "/" << c.level;
  }
}

// Unlike GameDataText, a miss here yields an empty string. A numeric value column comes back as
// its digits: key 2 in column 0 gives "31".
TEST(GameDataLookup, TextOfTheFirstRowWhoseColumnHoldsTheKey) {
  HandlerProgram h;
  SetTable("MissionList", "{'1':[1,0,30,'青龙关'],'2':[2,0,31,'白虎关'],'3':[3,0,31,'朱雀关']}");
  struct Case {
    const char* table;
    double key;
    int key_column;
    int value_column;
    std::string text;
  };
  const Case cases[] = {
      {"MissionList", 30, 2, 3, "青龙关"}, {"MissionList", 31, 2, 3, "白虎关"},
      {"MissionList", 2, 0, 2, "31"},      {"MissionList", 99, 2, 3, ""},
      {"NoSuchList", 30, 2, 3, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindGameDataText(c.table, c.key, c.key_column, c.value_column), c.text)
        << c.table << " " << c.key;
  }
}

}  // namespace
}  // namespace handlers
