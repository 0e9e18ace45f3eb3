/*
 * Tests WalkToTownPoint against a town row set with SetTown. The function returns 1 and sends one
 * Town.Move when the character is more than 200 from the point on either axis. It returns 0
 * without moving when the point has a 0 coordinate, when the town has no row, or when the link
 * state is not 3. The first test injects the draws; the second uses the default random ones.
 */
#include "activities/events/walk_to_town_point.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "activities/activity_fixture.h"

namespace events {
namespace {

using activities::testing::ActivityFixture;
using activities::testing::kPointX;
using activities::testing::kPointY;
using activities::testing::kTownId;

// Town 31 always gets a row. Setting row to false makes the walk look up 32, which has none. A
// link_state of 4 stands for a lost link.
struct WalkCase {
  const char* name;
  int at_x, at_y;
  int point_x, point_y;  // the town's row
  bool row = true;
  int link_state = 3;
  int result;
  bool moves;
};

TEST(WalkToTownPoint, MovesOnlyWhenFarFromAPointTheTownHas) {
  const WalkCase cases[] = {
      {"200 on both axes is near", kPointX + 200, kPointY - 200, kPointX, kPointY, true, 3, 1,
       false},
      {"201 on x", kPointX + 201, kPointY, kPointX, kPointY, true, 3, 1, true},
      {"201 below on y", kPointX, kPointY - 201, kPointX, kPointY, true, 3, 1, true},
      {"on x, 300 off on y", kPointX, kPointY + 300, kPointX, kPointY, true, 3, 1, true},
      {"a point at 0 on x", 5000, 5000, 0, kPointY, true, 3, 0, false},
      {"a point at 0 on y, standing at (0, 0)", 0, 0, kPointX, 0, true, 3, 0, false},
      {"a town without a row", 5000, 5000, kPointX, kPointY, false, 3, 0, false},
      {"the link is lost", 5000, 5000, kPointX, kPointY, true, 4, 0, false},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    a.PlayTown();
    const int32_t town = c.row ? 31 : 32;
    a.SetTown(31, "扬州", c.point_x, c.point_y);
    a.S().player.at_x = c.at_x;
    a.S().player.at_y = c.at_y;
    a.S().state = c.link_state;
    // Set so the test can check that the move clears it.
    a.S().responses.answered = 1;
    std::vector<std::pair<int, int>> asked;
    // The first draw returns 1 and every later one 100, so the target is point_x + 1 and point_y +
    // 100.
    const int result = WalkToTownPoint(a.S(), town, [&asked](int low, int high) {
      asked.emplace_back(low, high);
      return asked.size() == 1 ? 1 : 100;
    });

    EXPECT_EQ(result, c.result);
    ASSERT_EQ(a.Count("Town.Move"), c.moves ? 1u : 0u);
    if (!c.moves) {
      EXPECT_EQ(a.S().player.at_x, c.at_x);
      EXPECT_EQ(a.S().player.at_y, c.at_y);
      continue;
    }
    // The draws, x first, each 1..100; the request goes from where the character stood.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 100}, {1, 100}}));
    const protocol::JsonValue move = a.Last("Town.Move");
    EXPECT_EQ(protocol::JsonMemberInt(move, "from_x"), c.at_x);
    EXPECT_EQ(protocol::JsonMemberInt(move, "from_y"), c.at_y);
    EXPECT_EQ(protocol::JsonMemberInt(move, "to_x"), c.point_x + 1);
    EXPECT_EQ(protocol::JsonMemberInt(move, "to_y"), c.point_y + 100);
    // The answer took the character there; the move is no answer the flag waits for.
    EXPECT_EQ(a.S().player.at_x, c.point_x + 1);
    EXPECT_EQ(a.S().player.at_y, c.point_y + 100);
    EXPECT_EQ(a.S().responses.answered, 0);
  }
}

TEST(WalkToTownPoint, RandomSpotsLieInTheSquareBeyondThePoint) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  a.PlayTown();
  for (int i = 0; i < 20; ++i) {
    a.S().player.at_x = 0;
    a.S().player.at_y = 0;
    // Twenty walks with the default draws, each starting far away at (0, 0).
    ASSERT_EQ(WalkToTownPoint(a.S(), kTownId), 1);
    EXPECT_GE(a.S().player.at_x, kPointX + 1);
    EXPECT_LE(a.S().player.at_x, kPointX + 100);
    EXPECT_GE(a.S().player.at_y, kPointY + 1);
    EXPECT_LE(a.S().player.at_y, kPointY + 100);
  }
  EXPECT_EQ(a.Count("Town.Move"), 20u);
}

}  // namespace
}  // namespace events
