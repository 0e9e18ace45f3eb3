// The peak duel's bet placed by its start notification, inside whatever the program
// is waiting for at that moment: as installed beside the pass's table.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "activities/activity_fixture.h"
#include "activities/events/holy_land_script.h"
#include "activities/events/peak_duel_script.h"
#include "activities/events/run_holy_land.h"
#include "autoplay/pass_routines.h"
#include "engine/battle_queue.h"

namespace autoplay {
namespace {

using activities::testing::ActivityFixture;
using activities::testing::ArmHolyLand;
using activities::testing::ArmPeakDuel;
using activities::testing::Bracket;
using activities::testing::kHour;
using activities::testing::kNoon;
using activities::testing::Mail;
using activities::testing::PlayHolyLand;
using activities::testing::PlayPeakDuel;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Where a request first came, counted over every request; -1 when it never came.
long FirstAt(const std::vector<std::string>& keys, const std::string& key) {
  const auto it = std::find(keys.begin(), keys.end(), key);
  return it == keys.end() ? -1 : static_cast<long>(it - keys.begin());
}
long LastAt(const std::vector<std::string>& keys, const std::string& key) {
  const auto it = std::find(keys.rbegin(), keys.rend(), key);
  return it == keys.rend() ? -1 : static_cast<long>(keys.rend() - it) - 1;
}

// The peak duel unlocked and switched on, closed until its start is notified, and a
// bracket whose first pair is places 0 and 1.
void ArmBet(ActivityFixture& a) {
  ArmPeakDuel(a);
  a.S().events.peak_duel.window = -1;
  PlayPeakDuel(a, Bracket{0, 64, {0, 1}});
}

TEST(PeakDuelNesting, TheStartIsInstalledBesideThePassTable) {
  bool slot_filled = false;
  for (const PassRoutine& routine : TimedEventRoutines()) {
    if (std::string(routine.name) == "RunPeakDuel") slot_filled = static_cast<bool>(routine.run);
  }
  EXPECT_TRUE(slot_filled);
  EXPECT_TRUE(static_cast<bool>(engine::InstalledEventRoutines().peak_duel));
}

TEST(PeakDuelNesting, ABetInsideAnotherRoutinesMailWaitLeavesThatRoutineItsOwnPage) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  ArmHolyLand(a);
  a.windows.clear();
  a.OpenWindow(6, 12, 30, kHour);
  // Midday with the morning preferred: the holy land looks at the mail first.
  a.S().timers.server_clock = kNoon + kHour;
  session::SetSettingInt(a.S().settings, "守护圣地场次", 1);
  a.S().counters.mail_total = 3;
  PlayHolyLand(a, {{1, 1000}});
  ArmBet(a);
  // The event starts just before the page comes: both arrive together.
  const int64_t now = a.S().timers.server_clock;
  a.f.game.On("Mail.Get_list", [now](FakeGameServer& g, const ReceivedRequest& r) {
    std::vector<uint8_t> bytes = g.Frame("Notify.Activity_start", "{'activity_type':4}");
    const std::vector<uint8_t> page =
        g.Frame("Mail.Get_list", "{'mails':[" + Mail(86, now - 600) + "]}");
    bytes.insert(bytes.end(), page.begin(), page.end());
    g.SendToClient(r.client, bytes);
  });

  events::RunHolyLand(a.s);

  const std::vector<std::string> keys = a.Requests();
  EXPECT_EQ(keys, (std::vector<std::string>{"Mail.Get_list", "Peak_duel.Get_info",
                                            "Peak_duel.My_supports", "Role.Get_other_player_info",
                                            "Role.Get_other_player_info", "Peak_duel.Support",
                                            "Peak_duel.Leave"}));
  // The holy land read its own page, the bet's answers notwithstanding.
  EXPECT_EQ(a.Lines({"[跨服巅峰]", "[守护圣地]"}),
            (std::vector<std::string>{"[跨服巅峰]投注支持：侠客1", "[守护圣地]已挑战过了"}));
  EXPECT_EQ(a.S().events.holy_land.window, -1);
  EXPECT_EQ(a.S().events.peak_duel.window, 660);
}

TEST(PeakDuelNesting, ABetStartedDuringABattleFollowsTheBattle) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  ArmHolyLand(a);
  PlayHolyLand(a, {{1, 1000}});
  ArmBet(a);
  a.f.game.On("Battle.Start_ready", [](FakeGameServer& g, const ReceivedRequest&) {
    g.Push("Notify.Activity_start", "{'activity_type':4}");
  });

  events::RunHolyLand(a.s);

  const std::vector<std::string> keys = a.Requests();
  ASSERT_NE(FirstAt(keys, "Peak_duel.Get_info"), -1);
  EXPECT_GT(FirstAt(keys, "Peak_duel.Get_info"), LastAt(keys, "Battle.Next_round"));
  EXPECT_LT(LastAt(keys, "Peak_duel.Leave"), FirstAt(keys, "Holy_land.Leave"));
  EXPECT_EQ(a.Count("Peak_duel.Support"), 1u);
  const std::vector<std::string> lines = a.Lines({"[战斗]本次战斗共用", "[跨服巅峰]"});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "[跨服巅峰]投注支持：侠客1");
  EXPECT_EQ(a.Lines({"[守护圣地]"}).back(), "[守护圣地]成功离开了圣地");
}

}  // namespace
}  // namespace autoplay
