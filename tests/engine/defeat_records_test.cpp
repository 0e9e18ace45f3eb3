/*
 * Tests the defeat record helpers and FindGameDataRows. IsBlockedByDefeatRecord blocks a fight
 * until fight power has grown by more than 5% over the recorded power. When a record is outgrown,
 * it removes that record and logs kOutgrown. AddDefeatRecord appends an entry with the current
 * power, and the robbery variants match on kind text and the whole ship id.
 */
#include "engine/defeat_records.h"

#include <gtest/gtest.h>

#include "engine/game_data_lookups.h"
#include "engine_test_util.h"
#include "support/test_program.h"

namespace engine {
namespace {

using testing::Json;
using testing::LogLines;
using testing::SetTable;
using testing_support::TestProgram;

constexpr const char* kOutgrown = "[战斗]战力已提升5%以上，继续挑战";

TEST(DefeatRecords, TheFivePercentRuleAtItsBoundary) {
  TestProgram t;
  struct Case {
    const char* name;
    std::vector<session::DefeatRecord> list;
    // The player's current fight power, the record kind, and the two ids to look for; a negative
    // id is never matched.
    int32_t power, kind, id_a, id_b;
    int blocked;
    size_t left;  // entries left afterwards
  };
  // Record power 1000 allows up to 1050, which is exactly 5%, so 1050 is still blocked. At 1051
  // the record is removed and nothing is blocked. In the last case the first record of 500 is
  // outgrown at 800 (more than 525), so it is removed and the call returns 0. The later record of
  // 1000, which would have blocked, is never consulted.
  const Case cases[] = {
      {"1050 is not more than 5 %", {{24, -1, 1000, 7}}, 1050, 24, -1, 7, 1, 1},
      {"1051 is", {{24, -1, 1000, 7}}, 1051, 24, -1, 7, 0, 0},
      {"matched by id b whatever id a", {{24, 99, 1000, 7}}, 1000, 24, -1, 7, 1, 1},
      {"matched by id a", {{1, 5, 1000, 8}}, 1000, 1, 5, -1, 1, 1},
      {"another kind", {{1, 5, 1000, 8}}, 1000, 2, 5, -1, 0, 1},
      {"negative ids never match", {{1, -1, 1000, -1}}, 1000, 1, -1, -1, 0, 1},
      {"only the first entry decides", {{3, 1, 1000, -1}, {3, 1, 500, -1}}, 800, 3, 1, -1, 1, 2},
      {"the first outgrown goes, the second stays",
       {{3, 1, 500, -1}, {3, 1, 1000, -1}},
       800,
       3,
       1,
       -1,
       0,
       1},
  };
  for (const Case& c : cases) {
    session::GameSession& s = *t.context().session;
    s.defeats = c.list;
    s.player.fight_power = c.power;
    t.ui.runs.clear();
    EXPECT_EQ(IsBlockedByDefeatRecord(s, c.kind, c.id_a, c.id_b), c.blocked) << c.name;
    EXPECT_EQ(s.defeats.size(), c.left) << c.name;
    // A removal is seen as a shrink in the list, and it must produce exactly one kOutgrown line.
    const bool removed = c.left < c.list.size();
    EXPECT_EQ(LogLines(t.ui),
              removed ? std::vector<std::string>{kOutgrown} : std::vector<std::string>{})
        << c.name;
  }
}

TEST(DefeatRecords, AddAppendsWithTheCurrentFightPower) {
  TestProgram t;
  session::GameSession& s = *t.context().session;
  s.defeats.clear();
  s.player.fight_power = 1234;
  AddDefeatRecord(s, 24, -1, 9);
  // Adding the same record twice keeps both entries; duplicates are not merged.
  AddDefeatRecord(s, 24, -1, 9);
  EXPECT_EQ(s.defeats, (std::vector<session::DefeatRecord>{{24, -1, 1234, 9}, {24, -1, 1234, 9}}));
  EXPECT_EQ(LogLines(t.ui).back(), "[战斗]加入战败记录，等战力提升5%后再战");
}

TEST(DefeatRecords, RobberiesMatchTheKindTextAndTheFullShipId) {
  TestProgram t;
  session::GameSession& s = *t.context().session;
  s.rob_defeats.clear();
  s.player.fight_power = 1000;
  AddRobDefeatRecord(s, "拦截运镖", -5);
  s.player.fight_power = 1050;
  EXPECT_EQ(IsBlockedByRobDefeatRecord(s, "拦截运镖", -5), 1);
  // 0xFFFFFFFB has the low 32 bits of -5 but is a different 64-bit id, so the stored -5 does not
  // match it.
  EXPECT_EQ(IsBlockedByRobDefeatRecord(s, "拦截运镖", 0xFFFFFFFBLL), 0) << "not sign-extended";
  s.player.fight_power = 1051;
  // At 1051, more than 5% above 1000, the robbery record is removed and the list is left empty.
  EXPECT_EQ(IsBlockedByRobDefeatRecord(s, "拦截运镖", -5), 0);
  EXPECT_TRUE(s.rob_defeats.empty());
}

TEST(FindGameDataRows, AppendsMatchingRowsInTheTablesOrder) {
  TestProgram t;
  // Rows match on column 1 equal to 3. The result c, a, d follows the order in which the object's
  // members are written, not the numeric order of the keys.
  SetTable("DespairLandEnemyList",
           "{'30':[30,3.0,'c'],'10':[10,3,'a'],'20':[20,4,'b'],'40':[40,3.00000001,'d']}");
  // The existing row must survive, because found rows are appended after it.
  protocol::JsonValue rows = Json("[['kept']]");
  FindGameDataRows("DespairLandEnemyList", 3, 1, rows);
  std::vector<std::string> names;
  for (int k = 0; k < protocol::JsonArrayLength(rows); ++k) {
    const protocol::JsonValue row = protocol::JsonArrayElement(rows, k);
    // The first element is the existing ['kept'] row, read at index 0; appended rows carry their
    // name at index 2.
    names.push_back(protocol::JsonAsText(protocol::JsonArrayElement(row, k == 0 ? 0 : 2)));
  }
  // 3.0 and 3.00000001 match 3 within the tolerance; 4 does not.
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "c", "a", "d"}));
  protocol::JsonValue none = Json("[]");
  // An unknown table appends nothing.
  FindGameDataRows("NoSuchTable", 3, 1, none);
  EXPECT_EQ(protocol::JsonArrayLength(none), 0);
}

}  // namespace
}  // namespace engine
