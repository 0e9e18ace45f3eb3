/*
 * Checks HandlePlayerResponse, which handles player answers for login, close, info, currencies and
 * cross-server login and updates the session and log. It also checks LoginRequestParams, which
 * builds the login request text from a ticket. The main test runs SwitchCase entries through
 * HandlerProgram::RunCases, starting from Prepare's state, via HandlePlayer, which fixes the
 * fourth argument at 0. Smaller tests cover a close reason added through the enum definitions, the
 * clock offset when the local clock reads 0, slots that keep the answer's node instead of a copy,
 * and quote escaping in login parameters.
 */
#include "handlers/player_handlers.h"

#include <gtest/gtest.h>

#include "handler_test_util.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::HandlerProgram;
using testing::Records;
using testing::SetTable;
using testing::SwitchCase;

constexpr int64_t kOwnId = 9007199254740993;  // above 2^53: a double would lose it

// Non-zero starting values let cases show answered, game_trailer and clock_offset being changed or
// kept; coins 5 is the base that Ingot_to_coins adds to.
void Prepare(session::GameSession& s) {
  s.player.player_id = kOwnId;
  s.player.coins = 5;
  s.connection.game_trailer = 5;
  s.responses.answered = 1;
  s.timers.clock_offset = 42;
}

void HandlePlayer(session::GameSession& s, const std::string& action,
                  const protocol::JsonValue& answer) {
  HandlePlayerResponse(s, action, answer, 0);
}

TEST(PlayerHandlers, EachActionWritesItsRecords) {
  HandlerProgram h;
  // Stops here if the harness did not load, rather than failing every case below.
  ASSERT_TRUE(h.loaded);
  // Info for role 51 at level 30 reads max_exp 7000 from row 2; rows 1 and 3 differ in role or
  // level.
  SetTable("RoleLevelList", "{'1':[1,0,30,5000],'2':[2,51,30,7000],'3':[3,0,31,6000]}");
  // The virtual clock reads 1700000000 s.
  const std::vector<SwitchCase> cases = {
      {"check", "Check", "{'state':77}", [](Records& r) { r.game_trailer = 77; }, {}},
      {"check without state", "Check", "{}", [](Records& r) { r.game_trailer = 0; }, {}},
      {"close, login failed",
       "Close",
       "{'reason':0}",
       // The link is closed here: the session drops what it held for it, as after a loss.
       [](Records& r) {
         // Reason 0 clears answered and game_trailer; reason 1 only logs, and reason 7 does
         // nothing.
         r.answered = 0;
         r.game_trailer = 0;
       },
       {"[错误]速度太快了，请重新登录"}},
      {"close, battlefield", "Close", "{'reason':1}", nullptr, {"[错误]请勿在战场使用加速软件"}},
      {"close, other reason", "Close", "{'reason':7}", nullptr, {}},
      {"cross login info",
       "Get_cross_login_info",
       "{'info':'x/y','time':'1700000000','hash':'h1'}",
       [](Records& r) {
         // info and hash are kept as JSON text with their quotes, the slash escaped as \/; time is
         // kept as the digits alone.
         r.cross_info = "\"x\\/y\"";
         r.cross_time = "1700000000";
         r.cross_hash = "\"h1\"";
       },
       {}},
      {"cross server ids",
       "Get_cross_server_id",
       "{'activities':[{'sid':3,'index':1}]}",
       [](Records& r) { r.cross_activities = "[{\"sid\":3,\"index\":1}]"; },
       {}},
      {"rune info",
       "Get_rune_info",
       "{'ingot':5,'coins':6}",
       [](Records& r) { r.shared_answer = "{\"ingot\":5,\"coins\":6}"; },
       {}},
      {"vip level", "Get_vip_level", "{'vip_level':3}", nullptr, {}},
      {"info",
       "Info",
       "{'nickname':'<b>剑客</b>','role_id':51,'level':30,'exp':4294967297,'town_id':4,"
       "'ingot':4294967296,'coins':5000000000,'vip_level':2,'fame_level':3,'fame_exp':77,"
       "'physical':90,'extra_physical':10,'physical_second':600,'func_key':120,"
       "'mission_opened_key':31,'mission_passed_max_key':30,'quest_id':1001,'quest_state':2,"
       "'old_quest_id':1000,'town_key':6,'can_send_flower':1,'is_reset_mission':1,"
       "'is_reset_ghost_mission':1,'is_reset_three_clear':1,'is_reset_despair_land':1,"
       "'group_id':88,'server_time':1700000100}",
       [](Records& r) {
         auto& p = r.player;
         p.nickname = "<b>剑客</b>";
         p.role_id = 51;
         p.level = 30;
         p.exp = 1;  // the low 32 bits
         p.max_exp = 7000;
         p.town_id = 4;
         // 4294967296 is 2^32, whose low 32 bits are 0, while coins at 5000000000 are kept whole.
         p.ingot = 0;
         p.coins = 5000000000;
         p.vip_level = 2;
         p.fame_level = 3;
         p.fame_exp = 77;
         p.physical = 90;
         p.extra_physical = 10;
         r.timers.physical_countdown = 600;
         p.func_key = 120;
         p.mission_opened_key = 31;
         p.mission_passed_max_key = 30;
         p.quest_id = 1001;
         p.quest_state = 2;
         p.old_quest_id = 1000;
         p.town_key = 6;
         r.run_state.can_send_flower = 1;
         p.is_reset_mission = p.is_reset_ghost_mission = 1;
         p.is_reset_three_clear = p.is_reset_despair_land = 1;
         r.group.group_id = 88;
         r.timers.server_clock = 1700000100;
         // server_time 1700000100 less the local 1700000000 gives an offset of 100.
         r.timers.clock_offset = 100;
       },
       {}},
      {"info without members",
       "Info",
       "{}",
       [](Records& r) {
         r.player.coins = 0;
         // Without server_time the offset becomes 0 − 1700000000, and absent coins read as 0.
         r.timers.clock_offset = -1700000000;
       },
       {}},
      {"ingot to coins adds",
       "Ingot_to_coins",
       "{'player_ingot':12,'coins':3000000000}",
       [](Records& r) {
         r.player.ingot = 12;
         // Coins are added, 5 + 3000000000 = 3000000005, past 2^31; ingot takes player_ingot.
         r.player.coins = 3000000005;
       },
       {"[开元通宝]获得铜钱+3000000000"}},
      {"login failed", "Login", "{'status':0,'player_id':1}", nullptr, {"[错误]服务器登录失败"}},
      {"login succeeded",
       "Login",
       "{'status':1,'player_id':9007199254740995}",
       [](Records& r) { r.player.player_id = 9007199254740995; },
       {}},
      {"login first time", "Login", "{'status':2,'player_id':1}", nullptr, {"[错误]未创建角色"}},
      {"login banned", "Login", "{'status':3,'player_id':1}", nullptr, {"[错误]被禁止登录"}},
      {"login status 4", "Login", "{'status':4,'player_id':1}", nullptr, {}},
      {"login wait close",
       "Login",
       "{'status':5,'player_id':12}",
       [](Records& r) { r.player.player_id = 12; },
       {}},
      {"re-login without a game",
       "Re_login",
       "{}",
       [](Records& r) { r.player.player_id = 0; },
       {"[系统]重新登录"}},
      {"cross login ok",
       "Cross_login",
       "{'status':1}",
       [](Records& r) {
         // Status 1 sets answered and cross state 3; any other or missing status clears answered.
         r.answered = 1;
         r.cross_state = 3;
       },
       {"[跨服]登录成功"}},
      {"cross login refused",
       "Cross_login",
       "{'status':2}",
       [](Records& r) { r.answered = 0; },
       {"[跨服]登录失败"}},
      {"cross login without status",
       "Cross_login",
       "{}",
       [](Records& r) { r.answered = 0; },
       {"[跨服]登录失败"}},
      {"unknown action", "Get_time", "{'server_time':5}", nullptr, {}},
      {"action in other case", "check", "{'state':9}", nullptr, {}},
  };
  // Login statuses 1 and 5 store the sent id, with 9007199254740995 kept exact above 2^53; 0, 2
  // and 3 only log and 4 does nothing. Get_vip_level, Get_time and lowercase check change nothing.
  h.RunCases(HandlePlayer, cases, Prepare);
}

TEST(PlayerHandlers, CloseTellsBothSpeedCheatsApartUnderADefinitionThatDoes) {
  HandlerProgram h;
  ASSERT_TRUE(h.loaded);
  // Sets Player.CLOSE_REASON_CHECK_FAILED to 9, so reason 9 gets its own message while 0 and 1
  // keep theirs.
  protocol::JsonSetMember(app::Program().definitions.Enum, "Player.CLOSE_REASON_CHECK_FAILED", 9);
  struct Case {
    int reason;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {0, {"[错误]速度太快了，请重新登录"}},
      {9, {"[错误]请勿使用加速软件"}},
      {1, {"[错误]请勿在战场使用加速软件"}},
  };
  for (const Case& c : cases) {
    h.program.ui.runs.clear();
    HandlePlayerResponse(h.Session(), "Close",
                         Answer("{'reason':" + std::to_string(c.reason) + "}"), 0);
    EXPECT_EQ(testing::LogLines(h.program.ui), c.log) << c.reason;
  }
}

TEST(PlayerHandlers, InfoKeepsTheClockOffsetWhenTheLocalClockReadsNothing) {
  HandlerProgram h;
  // A local clock of 0 ms: the offset stays 42 while server_clock still takes server_time.
  h.program.clock.SetUnixMilliseconds(0);
  h.Session().timers.clock_offset = 42;
  HandlePlayerResponse(h.Session(), "Info", Answer("{'server_time':1700000100}"), 0);
  EXPECT_EQ(h.Session().timers.server_clock, 1700000100);
  EXPECT_EQ(h.Session().timers.clock_offset, 42);
}

TEST(PlayerHandlers, SlotsShareTheAnswerInsteadOfCopyingIt) {
  HandlerProgram h;
  const protocol::JsonValue rune = Answer("{'ingot':1}");
  HandlePlayerResponse(h.Session(), "Get_rune_info", rune, 0);
  // Equal nodes mean the slot holds the answer's own node, not a copy.
  EXPECT_EQ(h.Session().responses.shared_answer.node(), rune.node());
  const protocol::JsonValue ids = Answer("{'activities':[{'sid':1,'index':2}]}");
  HandlePlayerResponse(h.Session(), "Get_cross_server_id", ids, 0);
  // The activities slot holds the node of the answer's activities member.
  EXPECT_EQ(h.Session().events.cross_login.activities.node(),
            protocol::JsonGetMember(ids, "activities").node());
}

TEST(PlayerHandlers, LoginParametersComeFromTheTicketWithTextsKeptInside) {
  struct Case {
    const char* name;
    session::LoginParams ticket;
    const char* params;
  };
  // client is set to a value that both expected texts show as an empty string.
  auto Ticket = [](std::string name, std::string addicted, std::string mix_id) {
    session::LoginParams p;
    p.player_name = std::move(name);
    p.hash_code = "abc123";
    p.time = 1700000000;
    p.addicted = std::move(addicted);
    p.source = "web";
    p.platform_regdate = 1600000000;
    p.client = "ignored";
    p.mix_id = std::move(mix_id);
    return p;
  };
  const Case cases[] = {
      {"plain", Ticket("u1", "0", "77"),
       R"({"username":"u1","hashcode":"abc123","unixtime":1700000000,"addicted":0,"source":"web",)"
       R"("platform_regdate":1600000000,"client":"","mix_id":77})"},
      {"quotes stay inside the name", Ticket("o'n\"e", "1", ""),
       R"({"username":"o\u0027n\"e","hashcode":"abc123","unixtime":1700000000,"addicted":1,)"
       R"("source":"web","platform_regdate":1600000000,"client":"","mix_id":0})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoginRequestParams(c.ticket), c.params) << c.name;
  }
}

}  // namespace
}  // namespace handlers
