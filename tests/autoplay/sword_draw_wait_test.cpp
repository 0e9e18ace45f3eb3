// A pass that falls due while a 一键铜币拔剑 run waits for an answer runs after the run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/growth/sword_draw_tool.h"
#include "autoplay/auto_play_loop.h"
#include "autoplay/autoplay_fixture.h"
#include "autoplay/pass_routines.h"

namespace autoplay {
namespace {

// The group's controls as a user left them: 只把铁剑, nothing devoured.
struct Controls final : growth::SwordDrawControls {
  // Caption is stored in a member, so the test can read what the run left on the button.
  std::string Caption() const override { return caption; }
  void SetCaption(std::string_view text) override { caption = std::string(text); }
  std::string BudgetText() const override { return budget; }
  void FocusBudget() override {}
  int KeepQuality() const override { return 0; }
  bool KeepGoldOut() const override { return false; }
  int DrawMode() const override { return 0; }

  std::string caption = growth::kStartDrawCaption;
  // With 500 coins taken per draw, this budget allows the two draws the test expects.
  std::string budget = "1000";
};

TEST(SwordDrawWait, APassDueDuringARunWaitsForItsEnd) {
  LoopFixture l;
  ASSERT_TRUE(l.s);
  protocol::JsonValue funcs;
  protocol::JsonParse(funcs, R"({"剑心":[1,"剑心",0,30]})");
  protocol::JsonSetMember(app::Program().data_tables.tables, "FuncList", funcs);
  l.s->player.func_key = 50;
  l.s->player.coins = 100000;
  l.s->state = 3;
  // A countdown of 0 makes a pass due at the first timer firing.
  l.s->timers.pass_countdown = 0;

  std::vector<std::string> ran;
  // Replaces the RunSwordSoul pass routine with one that only records that it ran.
  ScopedPassRoutine soul("RunSwordSoul", [&ran](std::shared_ptr<session::GameSession>&) {
    ran.push_back("RunSwordSoul");
  });
  // With no free draws, each draw has to spend coins.
  l.f.game.Reply("Sword_soul.Get_info", "Sword_soul.Get_info", "{'free_num':0,'box_state':1}");
  size_t ran_during_draws = 0;
  bool timer_rearmed = false;
  l.f.game.On("Sword_soul.Draw", [&](testing_support::FakeGameServer& g,
                                     const testing_support::ReceivedRequest& r) {
    // 挂机时钟 fires while the draw waits.
    OnAutoPlayTimer(l.auto_play_timer);
    // Any pass routine run inside the draw would make this sum nonzero.
    ran_during_draws += ran.size();
    // The timer must stay armed, so the deferred pass still gets a later firing.
    timer_rearmed = l.auto_play_timer.IsActive();
    l.s->player.coins -= 500;
    g.SendToClient(r.client, g.Frame("Sword_soul.Draw",
                                     "{'pos':3,'fragment_num':0,'box_state':1,'sword_soul_id':0}"));
  });

  Controls controls;
  growth::OnSwordDrawButtonClicked(controls);

  size_t draws = 0;
  for (const auto& r : l.f.game.requests()) draws += r.Key() == "Sword_soul.Draw" ? 1 : 0;
  EXPECT_EQ(draws, 2u);
  EXPECT_EQ(ran_during_draws, 0u);
  EXPECT_TRUE(timer_rearmed);
  // The caption went back to the start caption, so the run ended.
  EXPECT_EQ(controls.caption, growth::kStartDrawCaption);
  // The timer's next firing finds the run over.
  OnAutoPlayTimer(l.auto_play_timer);
  EXPECT_EQ(ran, std::vector<std::string>{"RunSwordSoul"});
}

}  // namespace
}  // namespace autoplay
