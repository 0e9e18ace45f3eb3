/*
 * Tests the copper training button. ReadBudget parses the budget text, and OnTrainingButtonClicked
 * checks the session, the feature and the controls before running rounds of train and save
 * requests. The rounds run until the budget, the cap or a stop press ends them, and the run then
 * fetches the role info and calls the refresh control. Group holds the window's controls as plain
 * fields, and Trainer pairs a fixture with answers for each request a run sends. Each test presses
 * through Trainer::Press and reads back requests, log lines, message boxes, captions and
 * run_state's busy flags.
 */
#include "activities/chores/copper_training.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "activities/chores/chores_fixture.h"

namespace chores {
namespace {

using testing::ChoresFixture;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Matches role_id 5 in the Get_skeleton answer below.
constexpr int64_t kPartner = 5;

// The group's controls as plain values.
struct Group {
  std::string caption = "开始培养";
  std::optional<int64_t> partner = kPartner;
  std::string budget = "3000";
  int focused = 0;
  int refreshed = 0;
  std::vector<std::string> captions;  // every caption set, in order

  // Each lambda captures this, so the returned controls read and write this Group's fields and
  // must not outlive it; the order is caption read, caption write, partner, budget, focus,
  // refresh.
  TrainingControls Controls() {
    return {[this] { return caption; },
            [this](const std::string& text) {
              caption = text;
              captions.push_back(text);
            },
            [this] { return partner; },
            [this] { return budget; },
            [this] { ++focused; },
            [this] { ++refreshed; }};
  }
};

// Level 10 (cap 60), 3000 copper, skeleton unlocked; the role holds 50/50/50 and each
// round adds 1 blood, 2 skeleton, 3 meridians.
struct Trainer {
  ChoresFixture a;
  Group group;
  int rounds = 0;
  std::function<void()> on_train;  // after each round's answer went out

  // Returns early when the fixture got no session, leaving each test's ASSERT on a.s to stop it.
  explicit Trainer(int held = 50) {
    if (!a.s) return;
    // State 2 is the one a press accepts; the "not in game" case sets 1 and is refused.
    a.S().state = 2;
    a.S().player.level = 10;
    a.S().player.coins = 3000;
    a.SetFeature("根骨", 30);
    const std::string v = std::to_string(held);
    a.Answer("Role.Get_skeleton", "{'role_id':5,'blood':" + v + ",'skeleton':" + v +
                                      ",'meridians':" + v +
                                      ",'blood_temp':0,'skeleton_temp':0,'meridians_temp':0,"
                                      "'training':0}");
    // Round n answers held + n, held + 2n and held + 3n, so each round is 1, 2 and 3 above the
    // last; with held 50, round 3 gives 53, 56 and 59. The handler captures this, so a Trainer
    // must stay where it was built.
    a.f.game.On("Role.Train_skeleton", [this, held](FakeGameServer& g, const ReceivedRequest& r) {
      ++rounds;
      g.SendToClient(r.client,
                     g.Frame("Role.Train_skeleton",
                             "{'blood_temp':" + std::to_string(held + rounds) +
                                 ",'skeleton_temp':" + std::to_string(held + 2 * rounds) +
                                 ",'meridians_temp':" + std::to_string(held + 3 * rounds) + "}"));
      // Runs once this round's answer has gone out, inside the run's wait, which is where the
      // tests press again, swap the session or cut the link.
      if (on_train) on_train();
    });
    a.Answer("Role.Save_skeleton", "{}");
    a.Answer("Role.Get_role_info",
             "{'role_id':5,'level':10,'exp':0,'health':1,'attack':1,'defend':1,'cultivation':1,"
             "'speed':1,'fight_num':1}");
    a.Answer("Role.Get_module_fighter_num", "{'fighter_nums':[]}");
  }
  void Press() { OnTrainingButtonClicked(a.s, group.Controls()); }
};

TEST(ReadBudget, TheLeadingWholeNumberSaturating) {
  struct Case {
    const char* text;
    int64_t value;
  };
  // Leading spaces and a plus sign are skipped, reading stops at the first non-digit, text without
  // leading digits gives 0, and a number past INT64_MAX is clamped to it.
  const Case cases[] = {{"10000", 10000},
                        {"  +999元", 999},
                        {"-5", -5},
                        {"abc", 0},
                        {"", 0},
                        {"9223372036854775807", INT64_MAX},
                        {"1234567890123456789012345", INT64_MAX}};
  for (const Case& c : cases) EXPECT_EQ(ReadBudget(c.text), c.value) << c.text;
}

TEST(CopperTraining, TheBudgetGivesTheRoundsOrARefusal) {
  struct Case {
    const char* budget;
    int trains;
    bool refused;
  };
  // 3000 of 3000 coins gives three rounds, and 999 gives none without a refusal; 3001 exceeds the
  // coins, and -1 and the clamped overflow are refused too, all before any request.
  const Case cases[] = {{"3000", 3, false}, {"999", 0, false},
                        {"abc", 0, false},  {"3001", 0, true},
                        {"-1", 0, true},    {"1234567890123456789012345", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.budget);
    Trainer t;
    ASSERT_TRUE(t.a.s);
    t.group.budget = c.budget;
    t.Press();
    EXPECT_EQ(t.a.Count("Role.Train_skeleton"), static_cast<size_t>(c.trains));
    EXPECT_EQ(t.a.Count("Role.Save_skeleton"), static_cast<size_t>(c.trains));
    if (c.refused) {
      EXPECT_TRUE(t.a.Requests().empty());
      ASSERT_EQ(t.a.f.t.ui.boxes.size(), 1u);
      EXPECT_EQ(t.a.f.t.ui.boxes[0].title, "提示");
      EXPECT_EQ(t.a.f.t.ui.boxes[0].text, "铜币不足，重新设置");
      EXPECT_EQ(t.a.f.t.ui.boxes[0].icon, platform::MessageIcon::Warning);
      // A refusal focuses the budget control once and never touches the caption.
      EXPECT_EQ(t.group.focused, 1);
      EXPECT_TRUE(t.group.captions.empty());
    } else {
      EXPECT_TRUE(t.a.f.t.ui.boxes.empty());
      EXPECT_EQ(t.a.Count("Role.Get_role_info"), 1u);
      // The caption switches to stop for the run and back after, even when no round runs.
      EXPECT_EQ(t.group.captions, (std::vector<std::string>{"停止培养", "开始培养"}));
      EXPECT_EQ(t.group.refreshed, 1);
    }
  }
}

TEST(CopperTraining, EachRoundIsLoggedAndSavedThenTheRunEnds) {
  Trainer t;
  ASSERT_TRUE(t.a.s);
  t.group.budget = "2000";
  t.Press();
  EXPECT_EQ(t.a.Requests(), (std::vector<std::string>{"Role.Get_skeleton", "Role.Train_skeleton",
                                                      "Role.Save_skeleton", "Role.Train_skeleton",
                                                      "Role.Save_skeleton", "Role.Get_role_info",
                                                      "Role.Get_module_fighter_num"}));
  // Each vector holds one field per sent request of that name, in order.
  EXPECT_EQ(t.a.Values("Role.Train_skeleton", "pos"), (std::vector<int64_t>{-1, -1}));
  EXPECT_EQ(t.a.Values("Role.Train_skeleton", "train_type"), (std::vector<int64_t>{0, 0}));
  EXPECT_EQ(t.a.Values("Role.Save_skeleton", "is_save"), (std::vector<int64_t>{1, 1}));
  EXPECT_EQ(t.a.Values("Role.Get_module_fighter_num", "fighter_type"), (std::vector<int64_t>{11}));
  // Each gain is against the values the last round saved.
  EXPECT_EQ(t.a.Lines({"[根骨培养]"}),
            (std::vector<std::string>{"[根骨培养]铜钱培养", "[根骨培养]气血+1,骨络+2,经脉+3",
                                      "[根骨培养]保存", "[根骨培养]铜钱培养",
                                      "[根骨培养]气血+1,骨络+2,经脉+3", "[根骨培养]保存",
                                      "[根骨培养]培养结束"}));
}

TEST(CopperTraining, AStopPressInRoundThreeSavesItAndStartsNoFourth) {
  Trainer t;
  ASSERT_TRUE(t.a.s);
  // Enough coins that the budget of 10000 is not refused and allows more rounds than the three
  // that run.
  t.a.S().player.coins = 100000;
  t.group.budget = "10000";
  std::vector<int32_t> busy;
  t.on_train = [&] {
    busy.push_back(t.a.S().run_state.pass_busy);
    // A second press inside the wait: it only stops the run.
    if (t.rounds == 3) t.Press();
  };
  t.Press();
  EXPECT_EQ(t.a.Count("Role.Train_skeleton"), 3u);
  EXPECT_EQ(t.a.Count("Role.Save_skeleton"), 3u);
  EXPECT_EQ(t.a.Count("Role.Get_role_info"), 1u);
  // pass_busy is 1 through every round and cleared after; the round under way when the stop
  // arrives is still saved.
  EXPECT_EQ(busy, (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(t.a.S().run_state.pass_busy, 0);
  EXPECT_EQ(t.group.caption, "开始培养");
  EXPECT_EQ(t.a.Lines({"[根骨培养]"}).back(), "[根骨培养]培养结束");
}

TEST(CopperTraining, TheCapAtTheStartEndsTheRunWithoutARound) {
  // Held values of 60 already meet the cap, so the run logs that after Get_skeleton and sends no
  // round and no role refresh.
  Trainer t(60);
  ASSERT_TRUE(t.a.s);
  t.Press();
  EXPECT_EQ(t.a.Requests(), (std::vector<std::string>{"Role.Get_skeleton"}));
  EXPECT_EQ(t.a.Lines({"[根骨培养]"}), (std::vector<std::string>{"[根骨培养]培养到上限了"}));
  EXPECT_EQ(t.group.captions, (std::vector<std::string>{"停止培养", "开始培养"}));
  EXPECT_EQ(t.group.refreshed, 0);
}

TEST(CopperTraining, RefusedPressesSendNothing) {
  struct Case {
    const char* name;
    std::function<void(Trainer&)> set;
    std::vector<std::string> boxes;
    std::vector<std::string> lines = {};
  };
  const Case cases[] = {
      {"not in game", [](Trainer& t) { t.a.S().state = 1; }, {}},
      {"locked",
       [](Trainer& t) { t.a.SetFeature("根骨", 51); },
       {"等级太低，还未开通根骨培养功能！"}},
      {"no role picked", [](Trainer& t) { t.group.partner.reset(); }, {}},
      {"inside a pass",
       [](Trainer& t) { t.a.S().run_state.pass_busy = 1; },
       {},
       {"[根骨培养]挂机中，请在本轮挂机结束后再培养"}},
      {"inside a 一键铜币拔剑 run",
       [](Trainer& t) { t.a.S().run_state.sword_draw_busy = 1; },
       {},
       {"[根骨培养]一键铜币拔剑进行中，请在拔剑结束后再培养"}},
      // Stopped by a press, the earlier run still waits for its answer.
      {"inside an earlier run",
       [](Trainer& t) {
         // With both flags set, this message is shown rather than the one for a pass alone.
         t.a.S().run_state.pass_busy = 1;
         t.a.S().run_state.copper_training_busy = 1;
       },
       {},
       {"[根骨培养]上一次培养还在等待回应，请稍后再开始"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trainer t;
    ASSERT_TRUE(t.a.s);
    c.set(t);
    t.Press();
    EXPECT_TRUE(t.a.Requests().empty());
    std::vector<std::string> boxes;
    for (const auto& box : t.a.f.t.ui.boxes) {
      EXPECT_EQ(box.title, "提示");
      EXPECT_EQ(box.icon, platform::MessageIcon::Warning);
      boxes.push_back(box.text);
    }
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(t.a.Lines({"[根骨培养]"}), c.lines);
    EXPECT_TRUE(t.group.captions.empty());
  }
}

TEST(CopperTraining, ANewLoginDuringTheRunLeavesTheNewSessionFreeForPasses) {
  Trainer t;
  ASSERT_TRUE(t.a.s);
  t.on_train = [&] {
    // The copy is taken in round 1 while the old session is busy; after the run, neither busy flag
    // is set on the new session, nor pass_busy on the old one.
    if (t.rounds == 1) session::ReplaceCurrentSession(session::CopySession(t.a.S()));
  };
  t.Press();
  const std::shared_ptr<session::GameSession> now = app::Program().session;
  ASSERT_NE(now, t.a.s);
  EXPECT_EQ(now->run_state.pass_busy, 0);
  EXPECT_EQ(now->run_state.copper_training_busy, 0);
  EXPECT_EQ(t.a.S().run_state.pass_busy, 0);
  EXPECT_EQ(t.group.caption, "开始培养");
}

TEST(CopperTraining, ALostLinkEndsTheRunQuietlyAndFreesTheButton) {
  Trainer t;
  ASSERT_TRUE(t.a.s);
  // Closing in round 1 means its save is never sent, yet the caption and pass_busy come back as
  // after a normal end.
  t.on_train = [&] { t.a.f.game.CloseClients(); };
  t.Press();
  EXPECT_EQ(t.a.Count("Role.Train_skeleton"), 1u);
  EXPECT_EQ(t.a.Count("Role.Save_skeleton"), 0u);
  EXPECT_EQ(t.group.caption, "开始培养");
  EXPECT_EQ(t.a.S().run_state.pass_busy, 0);
}

}  // namespace
}  // namespace chores
