// The copper training command and the loop share the answer slots: a pass that falls
// due while the command runs waits for its end.

#include <gtest/gtest.h>

#include <string>

#include "activities/chores/copper_training.h"
#include "autoplay/auto_play_loop.h"
#include "autoplay/autoplay_fixture.h"
#include "autoplay/pass_routines.h"

namespace autoplay {
namespace {

using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// A pass falls due during the copper training command. The timer firing inside the server's
// Train_skeleton handler, while the command waits for its answers, must run no pass. A later
// firing, after the command has returned, runs exactly one.
TEST(CopperTrainingAndThePass, APassDueDuringTheRunWaitsAndRunsAfterIt) {
  LoopFixture l;
  ASSERT_TRUE(l.s);
  l.s->state = 3;
  // State 3 with a countdown of 0 makes the next firing due.
  l.s->timers.pass_countdown = 0;
  l.s->player.level = 10;
  l.s->player.coins = 3000;
  l.s->player.func_key = 50;
  protocol::JsonValue funcs;
  protocol::JsonParse(funcs, "{\"根骨\":[0,\"根骨\",0,30]}");
  protocol::JsonSetMember(app::Program().data_tables.tables, "FuncList", funcs);
  int passes = 0;
  // Counts the passes that reach RunMail.
  ScopedPassRoutine counted("RunMail", [&](auto&) { ++passes; });

  l.f.game.Reply("Role.Get_skeleton", "Role.Get_skeleton",
                 "{'role_id':5,'blood':50,'skeleton':50,'meridians':50,'blood_temp':0,"
                 "'skeleton_temp':0,'meridians_temp':0,'training':0}");
  int passes_inside = -1;
  l.f.game.On("Role.Train_skeleton", [&](FakeGameServer& g, const ReceivedRequest& r) {
    g.SendToClient(r.client, g.Frame("Role.Train_skeleton",
                                     "{'blood_temp':51,'skeleton_temp':51,'meridians_temp':51}"));
    // The loop's timer fires inside the command's wait.
    OnAutoPlayTimer(l.auto_play_timer);
    passes_inside = passes;
  });
  l.f.game.Reply("Role.Save_skeleton", "Role.Save_skeleton", "{}");

  std::string caption = "开始培养";
  // The button's caption lives in caption, so the command's reads and writes of it go through this
  // test; the other callbacks return fixed values or do nothing.
  const chores::TrainingControls controls{[&] { return caption; },
                                          [&](const std::string& text) { caption = text; },
                                          [] { return std::optional<int64_t>(5); },
                                          [] { return std::string("1000"); },
                                          [] {},
                                          [] {}};
  chores::OnTrainingButtonClicked(l.s, controls);
  EXPECT_EQ(passes_inside, 0);
  // No pass ran while the command lasted, either in the nested firing or after it.
  EXPECT_EQ(passes, 0);

  OnAutoPlayTimer(l.auto_play_timer);
  EXPECT_EQ(passes, 1);
}

}  // namespace
}  // namespace autoplay
