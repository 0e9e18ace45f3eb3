// The formation manager against the fake game server, with stand-in Buddy and
// Fight_beast switches that keep their answers as the real handlers do.

#include "engine/formation.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "handler_test_util.h"
#include "handlers/register_handlers.h"
#include "link/router.h"
#include "session/settings_access.h"
#include "support/connected_game.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::LogLines;
using testing::SetTable;
using testing_support::ConnectedGame;
using testing_support::ReceivedRequest;

// Id of the main role; it is the value of pos0_role in kGameForm and of pos2_role in kGoblinEntry.
constexpr int32_t kOwnRole = 1;

// Main role on 0, partner 5 on 1, partner 7 on 3, partner 9 on support 6.
constexpr const char* kGameForm =
    "{'pos0_role':1,'pos1_role':5,'pos2_role':-1,'pos3_role':7,'pos4_role':-1,'pos5_role':-1,"
    "'pos6_role':9,'pos7_role':-1,'pos8_role':-1,'tactical_grid':0,'support_tactical':0,"
    "'assist1':-1,'assist2':-1,'assist3':-1,'fight_num':100}";

// Main role wanted on 2, partner 5 moved to 0, 8 in place of 7, 11 on support 7.
constexpr const char* kGoblinEntry =
    "{'open':true,'pos0_role':5,'pos1_role':-1,'pos2_role':1,'pos3_role':8,'pos4_role':-1,"
    "'pos5_role':-1,'tactical_grid':2,'pos6_role':-1,'pos7_role':11,'pos8_role':-1,"
    "'support_tactical':1,'assist1':3,'assist2':-1,'assist3':-1}";

struct FormationGame {
  // tactics is the JSON text stored as the 战术设置 setting, a table from scene name to wanted set-up.
  explicit FormationGame(const std::string& tactics) {
    loaded = protocol::LoadBuiltInProtocol(*g.session);
    RegisterCoreHandlers();
    protocol::RegisterResponseHandler(
        "Buddy", [](session::GameSession& s, const std::string& action,
                    const protocol::JsonValue& answer, int) {
          if (action == "Form_info") s.responses.formation_info = answer;
          if (action == "Swap_form" || action == "Up_form" || action == "Assists_change") {
            s.responses.answered = 1;
          }
        });
    // Keeps the beast list, whose fight_beast_pos is sent with each Up_form.
    protocol::RegisterResponseHandler("Fight_beast",
                                      [](session::GameSession& s, const std::string& action,
                                         const protocol::JsonValue& answer, int) {
                                        if (action == "All_fight_beasts")
                                          s.responses.fight_beasts = answer;
                                      });
    session::GameSession& s = *g.session;
    // State 3 is the one in which checks run; the case with state 2 sends and logs nothing.
    s.state = 3;
    s.player.role_id = kOwnRole;
    // 50 reaches both FuncList values below, 30 for 战兽 and 40 for 助阵.
    s.player.func_key = 50;
    s.timers.last_keepalive = 2'000'000'000;
    session::SetSettingBool(s.settings, "自动战术切换", true);
    session::SetSettingJson(s.settings, "战术设置", Answer(tactics));
    SetTable("FuncList", "{'战兽':[0,'战兽',0,30],'助阵':[0,'助阵',0,40]}");
    // Partner names used in the 上阵 and 下阵 log lines.
    SetTable("RoleList",
             "{'5':[5,'阿五'],'7':[7,'阿七'],'8':[8,'阿八'],'9':[9,'阿九'],"
             "'11':[11,'十一']}");
    // Requests are answered by key. Swap_form is left unanswered until AnswerSwaps, so a test can
    // show a failed move of the main role.
    g.server.Reply("Buddy.Form_info", "Buddy.Form_info", kGameForm);
    g.server.Reply("Fight_beast.All_fight_beasts", "Fight_beast.All_fight_beasts",
                   "{'fight_beast_pos':2,'fight_beasts':[]}");
    for (const char* key : {"Buddy.Up_form", "Buddy.Assists_change"})
      g.server.Reply(key, key, "{}");
    g.server.Reply("Buddy.Choose_tactical", "Buddy.Choose_tactical", "{'tactical_grid':0}");
    g.server.Reply("Buddy.Choose_support_tactical", "Buddy.Choose_support_tactical",
                   "{'support_tactical':0}");
  }
  // The handler registry is shared by all tests, so every routed module is cleared when the game
  // is destroyed.
  ~FormationGame() {
    for (const std::string& module : protocol::RoutedModules()) {
      protocol::UnregisterResponseHandler(module);
    }
  }

  // Makes the server answer every Swap_form from now on.
  void AnswerSwaps() { g.server.Reply("Buddy.Swap_form", "Buddy.Swap_form", "{}"); }

  // role, pos, beast of every Up_form so far.
  std::vector<std::tuple<int, int, int>> UpForms() const {
    std::vector<std::tuple<int, int, int>> found;
    for (const ReceivedRequest& r : g.server.requests()) {
      if (r.Key() != "Buddy.Up_form") continue;
      found.emplace_back(protocol::JsonMemberInt(r.fields, "role_id"),
                         protocol::JsonMemberInt(r.fields, "pos"),
                         protocol::JsonMemberInt(r.fields, "fight_beast_pos"));
    }
    return found;
  }

  // Returns the earliest request of this key, or nullptr. The main-role test compares it with the
  // last request to show that Form_info was sent only at the end.
  const ReceivedRequest* First(const std::string& key) const {
    for (const ReceivedRequest& r : g.server.requests()) {
      if (r.Key() == key) return &r;
    }
    return nullptr;
  }

  ConnectedGame g;
  bool loaded = false;
};

std::string Table(const std::string& members) { return "{" + members + "}"; }

TEST(CheckFormation, SendsOnlyTheChangesInOrder) {
  FormationGame f(Table(std::string("'斩妖':") + kGoblinEntry));
  ASSERT_TRUE(f.loaded && f.g.connected);
  f.AnswerSwaps();
  engine::CheckFormation(*f.g.session, "斩妖");

  // Order: read the game formation and the beasts, move the main role, take down and put up
  // partners, then send assists, the team tactic and the support tactic, and read the formation
  // again at the end.
  EXPECT_EQ(f.g.server.RequestKeys(),
            (std::vector<std::string>{
                "Buddy.Form_info", "Fight_beast.All_fight_beasts", "Buddy.Swap_form",
                "Buddy.Up_form", "Buddy.Up_form", "Buddy.Up_form", "Buddy.Up_form", "Buddy.Up_form",
                "Buddy.Up_form", "Buddy.Assists_change", "Buddy.Choose_tactical",
                "Buddy.Choose_support_tactical", "Buddy.Form_info"}));
  const ReceivedRequest* swap = f.First("Buddy.Swap_form");
  ASSERT_NE(swap, nullptr);
  EXPECT_EQ(protocol::JsonMemberInt(swap->fields, "pos_from"), 0);
  EXPECT_EQ(protocol::JsonMemberInt(swap->fields, "pos_to"), 2);
  // After the swap the game's position 0 is empty and the main role stands on 2:
  // take-downs first, then put-ups, each with the fight beast's position.
  using U = std::tuple<int, int, int>;
  // Game partners 5 on 1, 7 on 3 and 9 on 6 are all taken down, even 5, which is wanted back on 0,
  // before 5, 8 and 11 go up. Every call carries the beast position 2 from the All_fight_beasts
  // reply.
  EXPECT_EQ(f.UpForms(),
            (std::vector<U>{{-1, 1, 2}, {-1, 3, 2}, {-1, 6, 2}, {5, 0, 2}, {8, 3, 2}, {11, 7, 2}}));
  const ReceivedRequest* assists = f.First("Buddy.Assists_change");
  ASSERT_NE(assists, nullptr);
  EXPECT_EQ(protocol::JsonMemberInt(assists->fields, "assist1"), 3);
  EXPECT_EQ(protocol::JsonMemberInt(assists->fields, "assist2"), -1);
  EXPECT_EQ(protocol::JsonMemberInt(assists->fields, "assist3"), -1);
  // The wanted tactical_grid 2 and support_tactical 1 differ from the game's 0, so both are sent;
  // the support value goes out as tactical_index.
  EXPECT_EQ(protocol::JsonMemberInt(f.First("Buddy.Choose_tactical")->fields, "tactical_grid"), 2);
  EXPECT_EQ(
      protocol::JsonMemberInt(f.First("Buddy.Choose_support_tactical")->fields, "tactical_index"),
      1);
  // last_tactic records the scene once it is applied, and a repeat of the same scene then sends
  // nothing.
  EXPECT_EQ(f.g.session->responses.last_tactic, "斩妖");
  EXPECT_EQ(LogLines(f.g.program.ui),
            (std::vector<std::string>{
                "[布阵]检测战术：斩妖", "[布阵]主角移动:0->2", "[布阵]阿五下阵", "[布阵]阿七下阵",
                "[布阵]阿九下阵", "[布阵]阿五上阵", "[布阵]阿八上阵", "[布阵]十一上阵",
                "[布阵]更换助阵", "[布阵]队伍切换战术", "[布阵]支援切换战术"}));
}

TEST(CheckFormation, LockedFeaturesLeaveSupportAndBeastAlone) {
  FormationGame f(Table(std::string("'斩妖':") + kGoblinEntry));
  ASSERT_TRUE(f.loaded && f.g.connected);
  f.AnswerSwaps();
  f.g.session->player.func_key = 20;  // neither 战兽 (30) nor 助阵 (40)
  engine::CheckFormation(*f.g.session, "斩妖");
  // Without 战兽 no beast list is read, and every Up_form carries -1 as the beast position.
  EXPECT_EQ(f.First("Fight_beast.All_fight_beasts"), nullptr);
  using U = std::tuple<int, int, int>;
  // Support positions 6 and 7 are left as they are: 9 stays on 6 and 11 is not put on 7.
  EXPECT_EQ(f.UpForms(), (std::vector<U>{{-1, 1, -1}, {-1, 3, -1}, {5, 0, -1}, {8, 3, -1}}));
  EXPECT_NE(f.First("Buddy.Assists_change"), nullptr) << "assists are not guarded";
}

TEST(CheckFormation, SendsNothingWhereTheSetUpIsNotToBeApplied) {
  // general is the 通用战术 fallback set-up; closed_goblin is a 斩妖 entry with open set to false.
  const std::string general = std::string("'通用战术':") + kGoblinEntry;
  const std::string closed_goblin =
      "'斩妖':{'open':false,'pos0_role':1,'tactical_grid':3,'support_tactical':1}";
  struct Case {
    const char* name;
    std::string tactics;
    int state;
    bool switching;
    std::vector<const char*> calls;  // the last call must send nothing
    bool logs;                       // the last call logs its check
  };
  // Each case gives a reason nothing is sent: an already applied scene, two scenes sharing the
  // general set-up, a closed entry that does not fall back, no usable entry, switching off, or a
  // state other than 3. The last two also log nothing.
  const Case cases[] = {
      {"same scene twice",
       Table(std::string("'斩妖':") + kGoblinEntry),
       3,
       true,
       {"斩妖", "斩妖"},
       true},
      {"two scenes on the general set-up", Table(general), 3, true, {"比武场", "影界"}, true},
      {"closed entry does not fall back",
       Table(general + "," + closed_goblin),
       3,
       true,
       {"斩妖"},
       true},
      {"no entry and no general one", Table(""), 3, true, {"斩妖"}, true},
      {"switching off", Table(general), 3, false, {"斩妖"}, false},
      {"auto-play not running", Table(general), 2, true, {"斩妖"}, false},
  };
  for (const Case& c : cases) {
    FormationGame f(c.tactics);
    ASSERT_TRUE(f.loaded && f.g.connected);
    f.AnswerSwaps();
    session::GameSession& s = *f.g.session;
    s.state = c.state;
    session::SetSettingBool(s.settings, "自动战术切换", c.switching);
    // All calls but the last set up the case; the request count and the cleared log below measure
    // only the last call.
    for (size_t i = 0; i + 1 < c.calls.size(); ++i) engine::CheckFormation(s, c.calls[i]);
    // The game's formation changed meanwhile: still nothing is sent.
    protocol::JsonSetMember(s.responses.formation_info, "tactical_grid", 3);
    const size_t before = f.g.server.requests().size();
    f.g.program.ui.runs.clear();
    engine::CheckFormation(s, c.calls.back());
    EXPECT_EQ(f.g.server.requests().size(), before) << c.name;
    const std::vector<std::string> lines = LogLines(f.g.program.ui);
    if (c.logs) {
      EXPECT_EQ(lines, std::vector<std::string>{std::string("[布阵]检测战术：") + c.calls.back()})
          << c.name;
    } else {
      EXPECT_TRUE(lines.empty()) << c.name;
    }
  }
}

TEST(CheckFormation, AFailedMainRoleMoveStopsAndIsTriedAgain) {
  FormationGame f(Table(std::string("'斩妖':") + kGoblinEntry));
  ASSERT_TRUE(f.loaded && f.g.connected);
  session::GameSession& s = *f.g.session;
  engine::CheckFormation(s, "斩妖");  // Swap_form unanswered
  EXPECT_EQ(f.g.server.RequestKeys(),
            (std::vector<std::string>{"Buddy.Form_info", "Fight_beast.All_fight_beasts",
                                      "Buddy.Swap_form"}));
  // The failure stops the check before any partner change and leaves last_tactic empty, so the
  // scene is not treated as applied.
  EXPECT_EQ(LogLines(f.g.program.ui).back(), "[布阵]主角无法移动,布阵失败");
  EXPECT_EQ(s.responses.last_tactic, "");
  EXPECT_EQ(protocol::JsonMemberInt(s.responses.formation_info, "pos0_role"), kOwnRole)
      << "the working copy is not swapped";

  f.AnswerSwaps();
  // With swaps answered, the same scene runs fully: all six partner changes go out and the check
  // ends with a fresh Form_info.
  engine::CheckFormation(s, "斩妖");
  EXPECT_EQ(f.g.server.RequestKeys().back(), "Buddy.Form_info");
  EXPECT_EQ(f.UpForms().size(), 6u);
  EXPECT_EQ(s.responses.last_tactic, "斩妖");
}

TEST(CheckFormation, AMainRoleOutsideTheSetUpGoesToPositionZero) {
  // Wanted set-up without the main role; the game has it on 4.
  FormationGame f(
      Table("'影界':{'open':true,'pos0_role':5,'pos1_role':-1,'pos2_role':-1,'pos3_role':7,"
            "'pos4_role':-1,'pos5_role':-1,'tactical_grid':0,'pos6_role':9,'pos7_role':-1,"
            "'pos8_role':-1,'support_tactical':0,'assist1':-1,'assist2':-1,'assist3':-1}"));
  ASSERT_TRUE(f.loaded && f.g.connected);
  f.AnswerSwaps();
  session::GameSession& s = *f.g.session;
  // The working formation is set directly, with the main role on 4 and partner 5 on 0.
  s.responses.formation_info = Answer(
      "{'pos0_role':5,'pos1_role':-1,'pos2_role':-1,'pos3_role':7,'pos4_role':1,'pos5_role':-1,"
      "'pos6_role':9,'pos7_role':-1,'pos8_role':-1,'tactical_grid':0,'support_tactical':0,"
      "'assist1':-1,'assist2':-1,'assist3':-1}");
  engine::CheckFormation(s, "影界");
  EXPECT_EQ(f.First("Buddy.Form_info"), &f.g.server.requests().back())
      << "a known formation is not read first";
  const ReceivedRequest* swap = f.First("Buddy.Swap_form");
  ASSERT_NE(swap, nullptr);
  EXPECT_EQ(protocol::JsonMemberInt(swap->fields, "pos_from"), 4);
  EXPECT_EQ(protocol::JsonMemberInt(swap->fields, "pos_to"), 0);
  // Partner 5 now stands on 4 in the working copy: taken down there, put up on 0.
  // Position 0, holding the main role after the move, is wanted for 5 and so
  // is cleared first as well.
  using U = std::tuple<int, int, int>;
  EXPECT_EQ(f.UpForms(), (std::vector<U>{{-1, 0, 2}, {-1, 4, 2}, {5, 0, 2}}));
  // Assists and both tactics already match the wanted set-up, so none of them is sent.
  EXPECT_EQ(f.First("Buddy.Assists_change"), nullptr);
  EXPECT_EQ(f.First("Buddy.Choose_tactical"), nullptr);
}

}  // namespace
}  // namespace handlers
