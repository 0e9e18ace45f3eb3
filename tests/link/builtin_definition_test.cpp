/*
 * Checks the built-in protocol definition once loaded: its version strings, fixed module and
 * action ids in both directions, field lists and constants. Every module the router serves must
 * resolve to an id from 1 to 255 that maps back to the same name. The constants kept apart from
 * their modules' table must be found by full name in their own table. Each test loads a fresh
 * TestProgram and stops at once if loading fails.
 */
#include <gtest/gtest.h>

#include <set>

#include "link/definition_loader.h"
#include "link/router.h"
#include "protocol/protocol_lookup.h"
#include "support/test_program.h"

namespace protocol {
namespace {

using testing_support::TestProgram;

TEST(BuiltInDefinition, LoadsWithItsVersionsAndPinnedIds) {
  TestProgram t;
  ASSERT_TRUE(LoadBuiltInProtocol(*t.context().session)) << t.ui.LogText();
  const ProtocolDefinitions& d = t.context().definitions;
  // Exact values pin the loaded definition; any change to the built-in data that moves them fails
  // here.
  EXPECT_EQ(d.ver, "2015022702");
  EXPECT_EQ(d.ver2, "68");
  EXPECT_EQ(ModuleId(d, "Player"), 187);
  EXPECT_EQ(ModuleId(d, "Soul"), 120);
  EXPECT_EQ(ActionId(d, "Arena", "Enter"), 215);
  // An action name may be a digit string unrelated to its id: "148" has id 86, and looking up
  // either side gives the other.
  EXPECT_EQ(ActionId(d, "Equipment", "148"), 86);
  EXPECT_EQ(ActionName(d, "Equipment", 86), "148");
  // Ids 51 and 89 both name Award; looking up by name gives 51.
  EXPECT_EQ(ActionName(d, "Cycle_clear_master", 51), "Award");
  EXPECT_EQ(ActionName(d, "Cycle_clear_master", 89), "Award");
  EXPECT_EQ(ActionId(d, "Cycle_clear_master", "Award"), 51);
  // An action without request fields gives an empty object, while answer fields map each name to
  // its type name, such as Int.
  EXPECT_EQ(JsonToText(RequestFields(d, "Player", "Check")), "{}");
  EXPECT_EQ(JsonToText(AnswerFields(d, "Player", "Check")), "{\"state\":\"Int\"}");
  EXPECT_EQ(EnumConstant(d, "Player.LOGIN_STATUS_FAILED"), 0);
  // The expected list fixes the order of the fields as well as which ones there are.
  const auto login = JsonMemberNames(RequestFields(d, "Player", "Login"));
  EXPECT_EQ(login, (std::vector<std::string>{"unixtime", "platform_regdate", "client", "hashcode",
                                             "source", "username", "mix_id", "addicted"}));
}

TEST(BuiltInDefinition, EveryRoutedModuleExistsAndEveryIdFitsOneByte) {
  TestProgram t;
  ASSERT_TRUE(LoadBuiltInProtocol(*t.context().session));
  const ProtocolDefinitions& d = t.context().definitions;
  for (const std::string& module : RoutedModules()) {
    const int id = ModuleId(d, module);
    // Ids must fit the one byte a frame gives the module, and 0 is excluded.
    EXPECT_GT(id, 0) << module;
    EXPECT_LT(id, 256) << module;
    EXPECT_EQ(ModuleName(d, id), module);
  }
  // 93 modules, each listed both ways.
  EXPECT_EQ(JsonMemberNames(d.Mod).size(), 186u);
  // No Player action may take id 0: a keep-alive goes out with it.
  EXPECT_EQ(ActionName(d, "Player", 0), "");
}

// The game names some constants after no module of the definition; they are looked
// up by their own full names, beside the ones named after their module.
TEST(BuiltInDefinition, ConstantsOfOtherNamesAreFound) {
  TestProgram t;
  ASSERT_TRUE(LoadBuiltInProtocol(*t.context().session));
  const ProtocolDefinitions& d = t.context().definitions;
  const struct {
    const char* name;
    int64_t value;
  } cnums[] = {
      {"Activity.REMIND_SECONDS", 300},          {"Activity.EVERY_DAY", -1},
      {"SideQuest.SIDE_QUEST_TYPE_NPC", 1},      {"SideQuest.SIDE_QUEST_TYPE_ENEMY", 2},
      {"SideQuest.SIDE_QUEST_TYPE_GET_ITEM", 3}, {"SideQuest.SIDE_QUEST_TYPE_MAKE_ITEM", 4},
      {"SideQuest.SIDE_QUEST_TYPE_ABILITY", 5},  {"SideQuest.SIDE_QUEST_TYPE_STRENGTHEN_ITEM", 6},
      {"SideQuest.SIDE_QUEST_TYPE_REWARD", 7},   {"SideQuest.SIDE_QUEST_TYPE_CHALLENGE", 8},
      {"SideQuest.SIDE_QUEST_TYPE_BATTLE", 9},   {"SideQuest.SIDE_QUEST_TYPE_DRAMA", 10},
      {"SideQuest.MAX_SIDE_QUEST", 10},          {"Skill.BASE_SKILL_TYPE_DES", 11},
  };
  for (const auto& c : cnums) {
    // Each name is answered by CnumConstant and absent from Enum, so the two tables stay apart.
    EXPECT_EQ(CnumConstant(d, c.name), c.value) << c.name;
    // No name is in both tables.
    EXPECT_FALSE(JsonHasMember(d.Enum, c.name)) << c.name;
  }
}

}  // namespace
}  // namespace protocol
