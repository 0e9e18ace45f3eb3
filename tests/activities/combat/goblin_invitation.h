#pragma once

#include <memory>
#include <string>

#include "activities/activity_fixture.h"
#include "support/battle_script.h"

namespace combat::testing {

// A friend's goblin invitation pushed in the first round of the first fight and
// accepted: the fight ends in its second round with `own_status`, the invitation's
// battle, fought after it, is won, and every later fight ends with `later_status`.
// Gives the count of rounds asked.
inline std::shared_ptr<int> InviteDuringFirstFight(activities::testing::ActivityFixture& a,
                                                   int own_status, int later_status) {
  using activities::testing::kOwnId;
  using activities::testing::kRivalId;
  a.Setting("斩妖接受邀请", true);
  a.Table("ChopGoblinList", "{'3':[3,1]}");
  a.Answer("Chop_goblin.Get_chop_goblin_info",
           "{'goblin_id1':3,'goblin_state1':0,'surplus_time':60,'award_num':1,"
           "'goblin_quest_status':0,'goblin_quest_id':0}");
  a.Answer("Chop_goblin.Choice_goblin", "{}");
  a.Answer("Chop_goblin.Agree_invite", "{}");
  a.Answer("Chop_goblin.Ready_start_battle", "{}");
  auto rounds = std::make_shared<int>(0);
  a.f.game.On("Battle.Next_round", [rounds, own_status, later_status](
                                       testing_support::FakeGameServer& g,
                                       const testing_support::ReceivedRequest& r) {
    const auto round = [&](int status, int now) {
      return g.Frame("Battle.Next_round", testing_support::Round(status, now, 1, kOwnId, kRivalId));
    };
    ++*rounds;
    if (*rounds == 1) {
      g.Push("Chop_goblin.Notify_invite",
             "{'pid':" + std::to_string(kRivalId) + ",'nick':'任盈盈','goblin_id':3}");
      g.SendLater(800, round(0, 0));
    } else if (*rounds == 2) {
      g.SendToClient(r.client, round(own_status, 1));
    } else if (*rounds == 3) {
      g.SendToClient(r.client, round(1, 0));
    } else {
      g.SendToClient(r.client, round(later_status, 0));
    }
  });
  return rounds;
}

}  // namespace combat::testing
