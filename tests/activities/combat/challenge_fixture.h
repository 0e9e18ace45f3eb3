#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "activities/activity_fixture.h"
#include "support/battle_script.h"

namespace combat::testing {

using activities::testing::kOwnId;
using activities::testing::kRivalId;

// A mission as the server lists it in a set's infos.
struct Listed {
  int32_t mission;
  int star;
  int taken;
};

inline std::string MissionInfos(const std::vector<Listed>& datas) {
  std::string list;
  for (const Listed& d : datas) {
    list += std::string(list.empty() ? "" : ",") + "{'mission_id':" + std::to_string(d.mission) +
            ",'star':" + std::to_string(d.star) + ",'taked_award':" + std::to_string(d.taken) + "}";
  }
  return "{'reset_times':0,'datas':[" + list + "]}";
}

// The sets open to the player, each with its last mission.
inline std::string SetInfos(const std::vector<std::pair<int32_t, int32_t>>& sets) {
  std::string list;
  for (const auto& [set, last] : sets) {
    list += std::string(list.empty() ? "" : ",") + "{'mission_set_id':" + std::to_string(set) +
            ",'last_mission_id':" + std::to_string(last) + "}";
  }
  return "{'total_star':12,'sets':[" + list + "]}";
}

// A character in auto-play with the hero missions' tables: sets 1 and 2 in play, set 3
// not (yet), set 4 in play; missions in table order 101-103 (set 1), 201-202 (set 2),
// 301 (set 3), 401 (set 4), each needing a mission key 10 higher than the one before.
struct ChallengeFixture : activities::testing::ActivityFixture {
  ChallengeFixture() {
    if (!s) return;
    Table("ChallengeMissionSetList",
          "{'1':[1,0,'初出茅庐',0,0,1],'2':[2,0,'小有名气',0,0,1],'3':[3,0,'威震江湖',0,0,0],"
          "'4':[4,0,'一代宗师',0,0,1]}");
    Table("ChallengeMissionList",
          "{'101':[101,1,10,0,0,0,0,0,0,'青龙寨'],'102':[102,1,20,0,0,0,0,0,0,'白虎堂'],"
          "'103':[103,1,30,0,0,0,0,0,0,'朱雀门'],'201':[201,2,40,0,0,0,0,0,0,'玄武岭'],"
          "'202':[202,2,50,0,0,0,0,0,0,'麒麟洞'],'301':[301,3,60,0,0,0,0,0,0,'天机阁'],"
          "'401':[401,4,70,0,0,0,0,0,0,'藏经阁']}");
    Table("ItemList", "{'30001':[30001,0,0,0,'金疮药']}");
    S().player.mission_passed_max_key = 100;
    S().player.fight_power = 5000;
  }

  // The server's side: the sets as given, each set's missions as `missions` holds them
  // when asked, stars and an award for each, the town, and every battle started and both
  // players ready; the rounds are the test's.
  void Serve(const std::string& sets, int stars = 3) {
    Answer("Challenge.Get_set_infos", sets);
    f.game.On("Challenge.Get_mission_infos", [held = missions](
                                                 testing_support::FakeGameServer& g,
                                                 const testing_support::ReceivedRequest& r) {
      const auto found = held->find(protocol::JsonMemberInt(r.fields, "mission_set_id"));
      g.SendToClient(r.client, g.Frame("Challenge.Get_mission_infos",
                                       MissionInfos(found == held->end() ? std::vector<Listed>{}
                                                                         : found->second)));
    });
    Answer("Challenge.Enter", "{}");
    Answer("Challenge.Auto", "{'items':[]}");
    Answer("Challenge.Get_star", "{'star':" + std::to_string(stars) + "}");
    Answer("Challenge.Get_awards", "{'item_id':30001}");
    Answer("Practice.End_practice", "{}");
    PlayTown();
    Answer("Battle.Start_battle", StartBattle());
    f.game.On("Battle.Start_ready",
              [](testing_support::FakeGameServer& g, const testing_support::ReceivedRequest&) {
                g.Push("Battle.Start_ready", "{'ready_pid':" + std::to_string(kOwnId) + "}");
                g.Push("Battle.Start_ready", "{'ready_pid':" + std::to_string(kRivalId) + "}");
              });
  }
  // The same, every battle ending in its first round with `status` (1 won, 2 lost).
  void Play(const std::string& sets, int status, int stars = 3) {
    Serve(sets, stars);
    Answer("Battle.Next_round", testing_support::Round(status, 0, 1, kOwnId, kRivalId));
  }

  std::shared_ptr<std::map<int32_t, std::vector<Listed>>> missions =
      std::make_shared<std::map<int32_t, std::vector<Listed>>>();
};

}  // namespace combat::testing
