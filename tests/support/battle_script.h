#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

// The battle the fake game server plays: two players, the own main role (role 1) on
// attacker position 4 with job 1 beside a partner on 3, the other player defending.
// Every member is written, since the server encodes the answer field by field.

inline constexpr int64_t kBattleOwnId = 123456789012;
inline constexpr int64_t kBattleOtherId = 4242;

inline std::string StartBattle(int64_t own, int64_t other) {
  const std::string me = std::to_string(own);
  const std::string them = std::to_string(other);
  const auto fighter = [](const std::string& id, const char* role, const char* pos) {
    return "{'player_id':" + id + ",'role_id':" + role + ",'position':" + pos +
           ",'level':1,'health':1,'max_health':1,'momentum':0,'buffs':[],'skills':[]}";
  };
  return "{'battle_type':20,'battle_id':7,"
         "'attacker_player_ids':[{'player_id':" +
         me + "}],'defender_player_ids':[{'player_id':" + them +
         "}],'all_attacker_jobs':[{'player_id':" + me +
         ",'job_index':1,'nickname':'a'}],'all_defender_jobs':[{'player_id':" + them +
         ",'job_index':0,'nickname':'b'}],'attacker_groups':[{'group_index':0,'attackers':[" +
         fighter(me, "2", "3") + "," + fighter(me, "1", "4") +
         "]}],'defender_groups':[{'group_index':0,'defenders':[" + fighter(them, "1", "0") + "]}]}";
}

inline const std::string kStartBattle = StartBattle(kBattleOwnId, kBattleOtherId);

// A Battle.Next_round answer with `results` entries.
inline std::string Round(int status, int now_round, int results, int64_t own = kBattleOwnId,
                         int64_t other = kBattleOtherId) {
  std::string list;
  for (int i = 0; i < results; ++i)
    list += std::string(i ? "," : "") + "{'is_attacker':1,'position':0,'momentum':0,'actions':[]}";
  return "{'status':" + std::to_string(status) + ",'now_round':" + std::to_string(now_round) +
         ",'attacker_job_indexs':[{'player_id':" + std::to_string(own) +
         ",'job_index':1}],'defender_job_indexs':[{'player_id':" + std::to_string(other) +
         ",'job_index':0}],'results':[" + list + "]}";
}

}  // namespace testing_support
