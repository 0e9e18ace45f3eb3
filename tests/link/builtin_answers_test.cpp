#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "link/definition_loader.h"
#include "protocol/codec.h"
#include "protocol/protocol_lookup.h"
#include "support/test_program.h"

namespace protocol {
namespace {

using testing_support::TestProgram;

// Writes answer frames in the wire's little-endian forms, apart from the codec
// under test, so that a fault in the encoder cannot hide one in the definition.
class Wire {
 public:
  Wire(int module, int action) { U8(module).U8(action); }
  Wire& U8(int v) { return Le(static_cast<uint8_t>(v), 1); }
  Wire& I16(int v) { return Le(static_cast<uint16_t>(v), 2); }
  Wire& I32(int v) { return Le(static_cast<uint32_t>(v), 4); }
  Wire& Num(uint64_t v) { return Le(v, 8); }
  Wire& Utf(std::string_view s) {
    I16(static_cast<int>(s.size()));
    for (char c : s) U8(c);
    return *this;
  }
  std::vector<uint8_t> bytes() const { return bytes_; }

 private:
  Wire& Le(uint64_t v, int size) {
    for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  std::vector<uint8_t> bytes_;
};

constexpr uint64_t kPlayer = 10000000001;  // needs all of "Num"'s width

// Battle.Start_battle: one attacking group whose fighter carries a skill with an
// effect and its buff, five record levels down; one defending group of one NPC.
std::vector<uint8_t> StartBattleFrame() {
  Wire w(15, 1);
  w.U8(24).I32(7001);                        // battle_type, battle_id
  w.U8(1).Num(kPlayer);                      // attacker_player_ids
  w.U8(0);                                   // defender_player_ids
  w.U8(1).Num(kPlayer).U8(2).Utf("ann");     // all_attacker_jobs
  w.U8(0);                                   // all_defender_jobs
  w.U8(1).U8(0);                             // attacker_groups: group_index 0
  w.U8(1).Num(kPlayer).U8(1).U8(4).I16(60);  //  attackers: id, role, position, level
  w.I32(5000).I32(6000).I16(30);             //   health, max_health, momentum
  w.U8(1).I16(101).I32(-20).U8(2);           //   buffs
  w.U8(1).I16(3001);                         //   skills: skill_id
  w.U8(1).U8(1).I32(250);                    //    effects: effect_type, value
  w.U8(1).I16(102).I32(15).U8(3);            //     buffs
  w.U8(1).U8(1);                             // defender_groups: group_index 1
  w.U8(1).Num(0).U8(88).U8(2).I16(55);       //  defenders
  w.I32(4000).I32(4000).I16(0).U8(0).U8(0);  //   no buffs, no skills
  return w.bytes();
}

constexpr const char* kStartBattle =
    R"({"battle_type":24,"battle_id":7001,"attacker_player_ids":[{"player_id":10000000001}],)"
    R"("defender_player_ids":[],)"
    R"("all_attacker_jobs":[{"player_id":10000000001,"job_index":2,"nickname":"ann"}],)"
    R"("all_defender_jobs":[],)"
    R"("attacker_groups":[{"group_index":0,"attackers":[{"player_id":10000000001,"role_id":1,)"
    R"("position":4,"level":60,"health":5000,"max_health":6000,"momentum":30,)"
    R"("buffs":[{"buff_id":101,"value":-20,"round":2}],)"
    R"("skills":[{"skill_id":3001,"effects":[{"effect_type":1,"value":250,)"
    R"("buffs":[{"buff_id":102,"value":15,"round":3}]}]}]}]}],)"
    R"("defender_groups":[{"group_index":1,"defenders":[{"player_id":0,"role_id":88,)"
    R"("position":2,"level":55,"health":4000,"max_health":4000,"momentum":0,)"
    R"("buffs":[],"skills":[]}]}]})";

// Camp.Final_watch: no side supported yet; the sword side's leader down to one
// attribute of one equipment of one role, the gas side without leaders.
std::vector<uint8_t> FinalWatchFrame() {
  Wire w(23, 4);
  w.U8(0xFF);                                      // support -1
  w.U8(2);                                         // sides
  w.U8(0).I32(12);                                 //  side 0, support_num
  w.U8(1).Num(kPlayer).Utf("ann").I16(60).I16(5);  //  tops: id, nickname, level, win_streak
  w.U8(1).U8(1).U8(4).I16(60);                     //   roles: role_id, position, level
  w.U8(1).I16(1201).U8(9);                         //    equips: item_id, level
  w.U8(1).U8(2).I32(350);                          //     attrs: attr_type, value
  w.U8(1).I32(8).U8(0);                            //  side 1, support_num, no tops
  return w.bytes();
}

constexpr const char* kFinalWatch =
    R"({"support":-1,"sides":[{"side":0,"support_num":12,"tops":[{"player_id":10000000001,)"
    R"("nickname":"ann","level":60,"win_streak":5,"roles":[{"role_id":1,"position":4,)"
    R"("level":60,"equips":[{"item_id":1201,"level":9,"attrs":[{"attr_type":2,)"
    R"("value":350}]}]}]}]},{"side":1,"support_num":8,"tops":[]}]})";

TEST(BuiltInAnswers, DecodeAsTheGameLaysThemOut) {
  TestProgram t;
  ASSERT_TRUE(LoadBuiltInProtocol(*t.context().session)) << t.ui.LogText();
  const ProtocolDefinitions& defs = t.context().definitions;
  const struct {
    const char* name;
    std::vector<uint8_t> frame;
    const char* module;
    const char* action;
    const char* answer;
  } cases[] = {
      // Each level member carries its own value, so any other order shows.
      {"base skills in the game's order",
       {0xC6, 0x01,                                      // Skill, Get_all_skills_info
        0xD2, 0x04, 0x00, 0x00,                          // skill_point 1234
        0x01,                                            // base_skills: one entry
        0x11, 0x00, 0x12, 0x00, 0x0F, 0x00, 0x0C, 0x00,  // blk 17, dge 18, cul 15, atk 12
        0x15, 0x00, 0x0B, 0x00,                          // des 21, hth 11
        0x03,                                            // role_id 3
        0x13, 0x00, 0x10, 0x00, 0x0D, 0x00,              // hit 19, cri 16, def 13
        0x14, 0x00, 0x0E, 0x00},                         // ten 20, spe 14
       "Skill",
       "Get_all_skills_info",
       R"({"skill_point":1234,"base_skills":[{"skill_level_blk":17,"skill_level_dge":18,)"
       R"("skill_level_cul":15,"skill_level_atk":12,"skill_level_des":21,"skill_level_hth":11,)"
       R"("role_id":3,"skill_level_hit":19,"skill_level_cri":16,"skill_level_def":13,)"
       R"("skill_level_ten":20,"skill_level_spe":14}]})"},
      {"battle start five records deep", StartBattleFrame(), "Battle", "Start_battle",
       kStartBattle},
      {"camp final five records deep", FinalWatchFrame(), "Camp", "Final_watch", kFinalWatch},
      {"goblin panel with its quest",
       {0x28, 0x02,               // Chop_goblin, Get_chop_goblin_info
        0x2D, 0x01, 0x00, 0x00,   // goblin_id1 301
        0x01,                     // goblin_state1
        0x58, 0x02, 0x00, 0x00,   // surplus_time 600
        0x02,                     // award_num
        0x02,                     // goblin_quest_status
        0x2D, 0x00, 0x00, 0x00},  // goblin_quest_id 45
       "Chop_goblin",
       "Get_chop_goblin_info",
       R"({"goblin_id1":301,"goblin_state1":1,"surplus_time":600,"award_num":2,)"
       R"("goblin_quest_status":2,"goblin_quest_id":45})"},
      {"rabbit invasion with its lock",
       {0xB1, 0x01, 0x01, 0x00, 0x03},  // Rabbit_invade, Group_could_join
       "Rabbit_invade",
       "Group_could_join",
       R"({"could":1,"is_win":0,"rabbit_lock":3})"},
      {"despair land award drawn",
       {0x45, 0x02, 0x02},  // Despair_land, Get_awards
       "Despair_land",
       "Get_awards",
       R"({"index":2})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedMessage m = DecodeMessage(defs, c.frame);
    EXPECT_EQ(m.module, c.module);
    EXPECT_EQ(m.action, c.action);
    EXPECT_FALSE(m.problem.protocol_error) << m.problem.what;
    EXPECT_EQ(JsonToText(m.answer), c.answer);
  }
}

}  // namespace
}  // namespace protocol
