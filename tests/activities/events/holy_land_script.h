#pragma once

#include <memory>
#include <string>
#include <vector>

#include "activities/activity_fixture.h"

// The holy-land defence as the fake game server plays it, for the tests of the routine
// and of the passes that run it.
namespace activities::testing {

inline constexpr int kHour = 3600;

struct Boss {
  int index;
  int health;
};

inline std::string EnemyList(const std::vector<Boss>& bosses) {
  std::string list;
  for (const Boss& b : bosses) {
    list += std::string(list.empty() ? "" : ",") + "{'index':" + std::to_string(b.index) +
            ",'health':" + std::to_string(b.health) + ",'action':1,'end_time':0}";
  }
  return "[" + list + "]";
}

inline std::string EnterAnswer(const std::vector<Boss>& bosses, int revival_cd = 0) {
  return "{'enemy_level':45,'revival_cd':" + std::to_string(revival_cd) +
         ",'total_hurt':0,'attack_pri_light_end_time':0,'pri_light_remain_seconds':0,"
         "'enemies':" +
         EnemyList(bosses) + ",'rank':[{'pid':" + std::to_string(kOwnId) +
         ",'nick':'令狐冲','total_hurt':0}],'lights':[{'on':1}]}";
}

// The defence unlocked, switched on and started, its window open from 11:50 to 12:50,
// and the boss of enemy level 45 worth 25 spread units.
inline void ArmHolyLand(ActivityFixture& a) {
  a.SetFeature("守护圣地", 30);
  a.Setting("自动守护圣地", true);
  a.OpenWindow(6, 11, 50, kHour);
  a.SetTable("HolyLandEnemy", Json("{'45':887}"));
  a.SetTable("EnemyRoleList", Json("{'887':" + session::Row(5, {{4, "2500000"}}) + "}"));
  a.S().events.holy_land.window = 0;
}

// The holy land's server: entering shows `bosses` (unless told not to answer it), an
// attack starts a battle the player wins, after which the boss attacked falls, and
// leaving is confirmed.
inline void PlayHolyLand(ActivityFixture& a, const std::vector<Boss>& bosses,
                         bool answer_entry = true) {
  a.PlayTown();
  a.PlayBattles();
  testing_support::FakeGameServer& g = a.f.game;
  g.Reply("Player.Get_vip_level", "Player.Get_vip_level", "{'vip_level':3}");
  if (answer_entry) g.Reply("Holy_land.Enter", "Holy_land.Enter", EnterAnswer(bosses));
  auto fought = std::make_shared<int>(0);
  const std::string start = a.StartBattle();
  g.On("Holy_land.Start_battle", [fought, start](testing_support::FakeGameServer& s,
                                                 const testing_support::ReceivedRequest& r) {
    *fought = protocol::JsonMemberInt(r.fields, "enemy_index");
    s.SendToClient(r.client, s.Frame("Holy_land.Start_battle", "{'state':0}"));
    s.SendToClient(r.client, s.Frame("Battle.Start_battle", start));
  });
  g.On("Battle.Next_round",
       [fought](testing_support::FakeGameServer& s, const testing_support::ReceivedRequest&) {
         s.Push("Holy_land.Notify_enemy_death", "{'index':" + std::to_string(*fought) + "}");
       });
  g.Reply("Holy_land.Leave", "Holy_land.Leave", "{}");
}

// A Mail.Get_list entry, every member written.
inline std::string Mail(int mail_id, int64_t send_time) {
  return "{'id':" + std::to_string(9007199254740993 + mail_id) +
         ",'mail_id':" + std::to_string(mail_id) +
         ",'state':0,'item_type1':0,'item_id1':0,'item_num1':0,'item_type2':0,'item_id2':0,"
         "'item_num2':0,'item_type3':0,'item_id3':0,'item_num3':0,'item_type4':0,'item_id4':0,"
         "'item_num4':0,'send_time':" +
         std::to_string(send_time) + ",'parameters':'系统邮件'}";
}

}  // namespace activities::testing
