/*
 * Tests WalkInSteps, which walks the character toward a target through a series of Town.Move
 * requests. MovesAsked lists each move's to_x and to_y, taken from the requests the fake server
 * received. One test traces a full walk; the other shows that a step that leaves the character
 * where it stood ends the walk.
 */
#include "activities/events/walk_in_steps.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "activities/activity_fixture.h"

namespace events {
namespace {

using activities::testing::ActivityFixture;
using activities::testing::kRivalId;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

std::vector<std::pair<int, int>> MovesAsked(const ActivityFixture& a) {
  std::vector<std::pair<int, int>> moves;
  for (const ReceivedRequest& r : a.f.game.requests()) {
    if (r.Key() == "Town.Move") {
      moves.emplace_back(protocol::JsonMemberInt(r.fields, "to_x"),
                         protocol::JsonMemberInt(r.fields, "to_y"));
    }
  }
  return moves;
}

TEST(WalkInSteps, StepsOfTwoHundredUntilNearOnBothAxes) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  a.PlayTown();
  a.S().player.at_x = 0;
  a.S().player.at_y = 0;

  // Both axes advance by 200 while x is more than 200 from the target. At x 800, 998 - 800 = 198,
  // so x stops there, while y goes on to 1400, which is 100 from 1500.
  WalkInSteps(a.S(), 998, 1500);

  EXPECT_EQ(
      MovesAsked(a),
      (std::vector<std::pair<int, int>>{
          {200, 200}, {400, 400}, {600, 600}, {800, 800}, {800, 1000}, {800, 1200}, {800, 1400}}));
  EXPECT_EQ(a.S().player.at_x, 800);
  EXPECT_EQ(a.S().player.at_y, 1400);
}

TEST(WalkInSteps, AStepThatDoesNotMoveTheCharacterEndsTheWalk) {
  struct Case {
    const char* name;
    std::function<void(ActivityFixture&)> play;
    size_t moves;
  };
  const Case cases[] = {
      {"already near",
       [](ActivityFixture& a) {
         a.PlayTown();
         a.S().player.at_x = 900;
       },
       0},
      {"a move unanswered", [](ActivityFixture&) {}, 1},
      {"a move answered for someone else",
       [](ActivityFixture& a) {
         a.f.game.Reply("Town.Move", "Town.Move",
                        "{'player_id':" + std::to_string(kRivalId) +
                            ",'from_x':0,'from_y':0,'to_x':200,'to_y':200}");
       },
       1},
      {"the link lost",
       [](ActivityFixture& a) {
         a.f.game.On("Town.Move",
                     [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    a.Setting("自动重连", false);
    a.S().player.at_x = 0;
    a.S().player.at_y = 1400;
    c.play(a);
    const int64_t before = a.Now();

    WalkInSteps(a.S(), 998, 1500);

    EXPECT_EQ(MovesAsked(a).size(), c.moves);
    // Each case must end within 10 s.
    EXPECT_LT(a.Now() - before, 10'000);
  }
}

}  // namespace
}  // namespace events
