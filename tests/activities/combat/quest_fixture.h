#pragma once

#include <optional>
#include <string>
#include <vector>

#include "activities/combat/stage_fixture.h"
#include "road/road_fixture.h"

namespace combat::testing {

using activities::testing::kOwnId;
using activities::testing::kPointX;
using activities::testing::kPointY;
using activities::testing::kTownId;

// The player's town 7 (洛阳, key 1) and town 8 (扬州, key 2), both with their standing
// point where the character stands after entering.
// Missions in table order: 100 and 101 passed, 102 open, 103 beyond the opened key.
// 102 has two maps in one section: 1001 with a treasure (boxes of order 1 to 4, one of
// order 0) and a herb on the ground, 1002 with one bandit.
struct QuestFixture : StageFixture {
  QuestFixture() {
    if (!s) return;
    S().player.mission_opened_key = 2;
    S().player.mission_passed_max_key = 1;
    S().player.town_key = 1;
    S().player.physical = 40;
    Table("TownList",
          "{'7':" + session::Row(9, {{0, "7"}, {1, "1"}, {2, "'洛阳'"}, {7, "1000"}, {8, "800"}}) +
              ",'8':" +
              session::Row(9, {{0, "8"}, {1, "2"}, {2, "'扬州'"}, {7, "1000"}, {8, "800"}}) + "}");
    Table("MissionList", "{'100':" + MissionRow(100, 7, 0, "洛阳城郊") +
                             ",'101':" + MissionRow(101, 7, 1, "洛阳古道") +
                             ",'102':" + MissionRow(102, 7, 2, "洛阳地宫") +
                             ",'103':" + MissionRow(103, 8, 3, "扬州码头") + "}");
    Table("MissionMapList", "{'1001':[1001,102,1],'1002':[1002,102,1],'1011':[1011,101,1]}");
    Table("MissionTreasureList", "{'501':[501,1001]}");
    Table("MissionTreasureBoxList",
          "{'1':[1,501,1],'2':[2,501,2],'3':[3,501,3],'4':[4,501,4],'5':[5,501,0]}");
    Table("MissionMapMiscList", "{'601':[601,1001,'草药']}");
    Table("MissionEnemyList", "{'701':[701,1002,0,0,801]}");
    Table("EnemyRoleList", "{'801':[801,'山贼头目']}");
  }

  // A MissionList row: town, progress key, name, and the three drops (item, count).
  static std::string MissionRow(int id, int town, int key, const std::string& name) {
    return session::Row(21, {{0, std::to_string(id)},
                             {1, std::to_string(town)},
                             {2, std::to_string(key)},
                             {3, "'" + name + "'"}});
  }

  // The town's missions (none: the list goes unanswered), the mission's steps and
  // battles ending with `status`.
  void PlayMissions(const std::optional<std::vector<int>>& listed = std::vector<int>{101, 102},
                    int status = 1) {
    PlayTown(kPointX + 10, kPointY + 10);
    if (listed) {
      std::string missions;
      for (int id : *listed) {
        missions += (missions.empty() ? "" : ",") + std::string("{'mission_id':") +
                    std::to_string(id) + ",'stars':3}";
      }
      Answer("Mission.Get_mission_info", "{'missions':[" + missions + "]}");
    }
    for (const char* action : {"Mission.Enter", "Mission.Get_star", "Mission.Take_treasure_coins",
                               "Mission.Take_treasure_box", "Mission.Take_misc",
                               "Mission.Take_awards", "Raid.Start", "Raid.Stop"}) {
      Answer(action, "{}");
    }
    Answer("Mission.Get_treasure_state", "{'key':5,'left_coins':100}");
    Answer("Mission.Get_awards", "{'stars':3,'coins':500,'ingots':0}");
    Answer("Battle.Start_battle", StartBattle());
    Battles(status);
  }

  static std::vector<std::string> Fight() {
    return {"Battle.Start_battle", "Battle.Start_ready", "Battle.Next_round"};
  }
  // The requests of mission 102 entered and cleared from the town's mission list on.
  static std::vector<std::string> Cleared() {
    std::vector<std::string> r = {"Mission.Enter",
                                  "Mission.Get_star",
                                  "Mission.Get_treasure_state",
                                  "Mission.Take_treasure_coins",
                                  "Mission.Take_treasure_box",
                                  "Mission.Take_treasure_box",
                                  "Mission.Take_misc"};
    for (const std::string& f : Fight()) r.push_back(f);
    for (const char* k : {"Mission.Get_awards", "Mission.Take_awards", "Town.Enter"}) {
      r.emplace_back(k);
    }
    return r;
  }
};

}  // namespace combat::testing
