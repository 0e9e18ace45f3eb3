// Answers of the multi-player mission, rabbit, reward, side-quest, skill, soul, sword
// and trial modules in the carried definition's wire form, handled behind the router;
// and the shared answer slots while several requests are in flight.

#include <gtest/gtest.h>

#include <functional>

#include "handler_test_util.h"
#include "handlers/register_handlers.h"
#include "link/router.h"
#include "link/send_and_wait.h"
#include "platform/event_pump.h"
#include "routed_game.h"
#include "support/connected_game.h"

namespace handlers {
namespace {

using testing::LogLines;
using testing::SetTable;
using testing::Text;
using testing_support::ConnectedGame;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// 2^53+1 has no exact double, so a handler that compared ids as doubles would mistake it for a
// neighbouring id.
constexpr int64_t kOwnId = 9007199254740993;
// After a RoutedGame is built, each of these modules is expected to have a response handler
// registered.
const char* const kModules[] = {"Multi_mission",
                                "Rabbit_invade",
                                "Rabbit_treasure",
                                "Reward",
                                "Side_quest",
                                "Skill",
                                "Skill_book",
                                "Soul",
                                "Special_buddy_quest",
                                "Sword_divination",
                                "Sword_soul",
                                "Swordfight",
                                "Trial"};

struct RoutedGame : testing::RoutedGame {
  // Building the shared routed game with kOwnId lets answers that name kOwnId refer to the player.
  RoutedGame() : testing::RoutedGame(kOwnId) {}
};

TEST(LateModulesRouted, RegistersEachModule) {
  RoutedGame r;
  for (const char* module : kModules) EXPECT_TRUE(protocol::HasResponseHandler(module)) << module;
}

// One request per module, answered by the server with every member of its answer.
TEST(LateModulesRouted, AnswersReachTheirModulesHandlers) {
  // Each case gives the module, the action, the request fields, the server's full answer, a check
  // on the session once it is handled, and the expected log lines.
  const testing::RoutedCase cases[] = {
      {"Multi_mission",
       "Get_room_list",
       "{}",
       "{'rooms':[{'room_id':9007199254740995,'mission_id':3,'num':2,'set_password':1}],"
       "'remain_times':4,'key':31}",
       [](const session::GameSession& s) {
         const session::MultiMissionBlock& b = s.events.multi_mission;
         EXPECT_EQ(s.responses.answered, 1);
         EXPECT_EQ(b.remain_times, 4);
         EXPECT_EQ(b.key, 31);
         // The room id is read back with JsonMemberInt64 and must equal 2^53+3 exactly.
         EXPECT_EQ(protocol::JsonMemberInt64(protocol::JsonArrayElement(b.rooms, 0), "room_id"),
                   9007199254740995);
       },
       {}},
      {"Multi_mission",
       "Enter_room",
       "{'room_id':9007199254740995,'password':'a\\'b'}",
       "{'status':1}",
       [](const session::GameSession& s) {
         EXPECT_EQ(s.events.multi_mission.status, 1);
         EXPECT_EQ(s.responses.answered, 1);
       },
       {}},
      {"Multi_mission",
       "Open_box",
       "{}",
       "{'award_item_ids':[{'item_id':301},{'item_id':301}]}",
       [](const session::GameSession& s) { EXPECT_EQ(s.events.multi_mission.remain_times, -1); },
       {"[多人关卡]获得:玄铁剑;玄铁剑;"}},
      {"Rabbit_invade",
       "Info",
       "{}",
       "{'could_join':1,'left_secs':90,'taked':0,'award_fames':30,"
       "'rabbits':[{'index':2,'injured':0}],'in_cage':[{'pid':9007199254740993,'nick':'我',"
       "'role_id':1}]}",
       [](const session::GameSession& s) {
         const session::RabbitInvasionBlock& b = s.events.rabbit_invasion;
         EXPECT_EQ(b.could_join, 1);
         EXPECT_EQ(b.left_secs, 90);
         EXPECT_EQ(b.award_fames, 30);
         EXPECT_EQ(protocol::JsonArrayLength(b.rabbits), 1);
         EXPECT_EQ(protocol::JsonMemberInt64(protocol::JsonArrayElement(b.in_cage, 0), "pid"),
                   kOwnId);
       },
       {}},
      {"Rabbit_treasure",
       "Info",
       "{}",
       "{'times':1,'mission':[{'id':4,'stars':3}]}",
       [](const session::GameSession& s) {
         // The counter is expected at 2 from an answer saying times 1, so it is not a plain copy
         // of that member.
         EXPECT_EQ(s.counters.rabbit_treasure_times, 2);
         EXPECT_EQ(Text(s.responses.rabbit_treasure_info),
                   R"({"times":1,"mission":[{"id":4,"stars":3}]})");
       },
       {}},
      {"Reward",
       "Get_all_reward_list",
       "{}",
       "{'award_num':3,'surplus_time':600,'racing_reward_cd_end_time':1000090,"
       "'daily_reward':[{'reward_id':5,'reward_level':2}],'limit_time_reward':[{'end_time':"
       "1000500,'reward_id':6}],'reward_id':6,'hunt_num':1,'hunt_id':9007199254740993,"
       "'hunt_nick':'甲'}",
       [](const session::GameSession& s) {
         EXPECT_EQ(s.counters.bounty_awards, 3);
         // The countdown is expected at 90, not the end time of 1000090 carried in the answer.
         EXPECT_EQ(s.timers.racing_reward_countdown, 90);
         // hunt_id equals kOwnId and must survive in the kept list without rounding.
         EXPECT_EQ(protocol::JsonMemberInt64(s.responses.reward_list, "hunt_id"), kOwnId);
       },
       {}},
      {"Side_quest",
       "Receive_award",
       "{'side_quest_id':7,'items':[{'pos':3,'num':1}]}",
       "{}",
       [](const session::GameSession& s) { EXPECT_EQ(s.responses.answered, 1); },
       {}},
      {"Skill",
       "Get_all_skills_info",
       "{}",
       "{'skill_point':12,'base_skills':[]}",
       [](const session::GameSession& s) { EXPECT_EQ(s.player.skill_point, 12); },
       {}},
      {"Skill_book",
       "Visit",
       "{'pos':4}",
       "{'page_num':2,'gold_page_num':1}",
       [](const session::GameSession& s) { EXPECT_EQ(s.responses.answered, 1); },
       {"[英雄帖拜访]获得秘籍残页：2;获得金色残页：1"}},
      {"Soul",
       "Get_info",
       "{}",
       "{'soul':50,'awake_state':0,'key':1,'blocks':[]}",
       [](const session::GameSession& s) { EXPECT_EQ(s.player.soul, 50); },
       {}},
      {"Sword_divination",
       "Info",
       "{}",
       "{'times':1,'index':60}",
       [](const session::GameSession& s) {
         EXPECT_EQ(s.counters.divinations, 1);
         // The answer's index is expected in the shared number field, and times in the divinations
         // counter.
         EXPECT_EQ(s.responses.number, 60);
       },
       {}},
      {"Sword_soul",
       "Get_info",
       "{}",
       "{'kendo_level':0,'box_state':1,'fragment_num':0,'ingot_num':0,'free_num':3,"
       "'sword_souls':[],'unlock_storage_pos':0}",
       [](const session::GameSession& s) { EXPECT_EQ(s.counters.free_sword_draws, 3); },
       {}},
      {"Swordfight",
       "Get_info",
       "{}",
       "{'points':210,'group':2,'num':5,'remain_times':9,'buy_times':1,'win_num':4}",
       [](const session::GameSession& s) {
         EXPECT_EQ(s.events.sword_tournament.points, 210);
         EXPECT_EQ(s.events.sword_tournament.remain_times, 9);
       },
       {}},
      {"Trial",
       "Auto",
       "{'trial_id':2}",
       "{'enemys':[{'items':[{'id':301}]}]}",
       [](const session::GameSession&) {},
       {"[试练]自动挑战完成;获得玄铁剑;"}},
  };
  // The setup gives item 301 a name in the ItemList table, so the Multi_mission and Trial log
  // lines can name it.
  testing::RunRoutedCases(cases, [] { SetTable("ItemList", "{'301':[301,0,0,0,'玄铁剑']}"); });
}

// Pushed room notifications find their room and partner by the whole 64-bit id.
TEST(LateModulesRouted, RoomNotificationsMatchWholeIds) {
  RoutedGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  session::MultiMissionBlock& b = r.g.session->events.multi_mission;
  // The two room ids are 2^53 and 2^53+1, and the two partner ids 2^53+2 and 2^53+3. Ids this
  // close would collide if rounded to doubles.
  b.rooms = testing::Answer(
      "[{'room_id':9007199254740992,'num':1},{'room_id':9007199254740993,'num':1}]");
  b.partners = testing::Answer(
      "[{'pid':9007199254740994,'is_ready':0},"
      "{'pid':9007199254740995,'is_ready':0}]");
  r.g.server.Push("Multi_mission.Notify_partner_num", "{'room_id':9007199254740993,'num':3}");
  r.g.server.Push("Multi_mission.Notify_ready", "{'pid':9007199254740995}");
  r.g.server.Push("Multi_mission.Notify_del_room", "{'room_id':9007199254740992}");
  // The deletion was pushed last, so one room remaining shows that all three frames were routed.
  // The extra pump lets anything still queued be handled before the checks.
  platform::WaitPumpingUntil(r.g.program.clock, 3000,
                             [&] { return protocol::JsonArrayLength(b.rooms) == 1; });
  platform::WaitPumpingEvents(r.g.program.clock, 200);
  // Room 2^53 is gone, and only room 2^53+1 has its num set to 3.
  EXPECT_EQ(Text(b.rooms), R"([{"room_id":9007199254740993,"num":3}])");
  EXPECT_EQ(Text(b.partners),
            R"([{"pid":9007199254740994,"is_ready":0},{"pid":9007199254740995,"is_ready":1}])");
}

constexpr const char* kAwardedList = "{'side_quests':[{'side_quest_id':41}]}";
constexpr const char* kAwardedText = R"({"side_quests":[{"side_quest_id":41}]})";

// A routine's answer in the first shared slot stays its answer until it has read it,
// even when another request's answer lands in the slot in between.
TEST(LateModulesRouted, ALaterAnswerDoesNotStandInForTheAwaitedOne) {
  RoutedGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  // One request is answered with the awaited frame and then, right behind it, a Trial answer that
  // also goes to the first shared slot.
  r.g.server.On("Side_quest.Get_awarded_side_quest_list",
                [](FakeGameServer& s, const ReceivedRequest&) {
                  s.Send(s.Frame("Side_quest.Get_awarded_side_quest_list", kAwardedList));
                  s.Send(s.Frame("Trial.Get_trial_info", "{'enemy_order':9}"));
                });
  EXPECT_EQ(
      protocol::SendRequestAndWait(*r.g.session, "Side_quest", "Get_awarded_side_quest_list", "{}"),
      1);
  // The Trial answer arrived later but has not replaced the answer the caller waited for.
  EXPECT_EQ(Text(r.g.session->responses.shared_answer), kAwardedText);

  // Between requests the slots are used in turn: the next answer simply replaces it.
  r.g.server.Push("Trial.Get_trial_info", "{'enemy_order':9}");
  // Waiting up to 2000 on the clock until the pushed Trial answer takes the slot.
  platform::WaitPumpingUntil(r.g.program.clock, 2000, [&] {
    return Text(r.g.session->responses.shared_answer) == R"({"enemy_order":9})";
  });
  EXPECT_EQ(Text(r.g.session->responses.shared_answer), R"({"enemy_order":9})");
}

// A handler that sends while the routine's answer is already in: each caller reads
// its own answer from the slot.
TEST(LateModulesRouted, ANestedRequestAndTheOuterOneEachReadTheirOwnAnswer) {
  RoutedGame r;
  ASSERT_TRUE(r.loaded && r.g.connected);
  std::string nested_read;
  // The Flower handler sends a request and waits inside the routing of another frame. That nests a
  // second wait within the outer one.
  protocol::RegisterResponseHandler(
      "Flower", [&](session::GameSession& s, const std::string&, const protocol::JsonValue&, int) {
        protocol::SendRequestAndWait(s, "Trial", "Get_trial_info", "{'trial_id':2}");
        nested_read = Text(s.responses.shared_answer);
      });
  // The Flower frame follows the awaited answer, so the outer answer is already in the slot when
  // the nested request starts.
  r.g.server.On("Side_quest.Get_awarded_side_quest_list",
                [](FakeGameServer& s, const ReceivedRequest&) {
                  s.Send(s.Frame("Side_quest.Get_awarded_side_quest_list", kAwardedList));
                  s.Send(s.Frame("Flower.Get_other_player_flower_info", "{}"));
                });
  // Every Trial.Get_trial_info request gets this fixed answer.
  r.g.server.Answer("Trial.Get_trial_info", "Trial.Get_trial_info", "{'enemy_order':9}");
  EXPECT_EQ(
      protocol::SendRequestAndWait(*r.g.session, "Side_quest", "Get_awarded_side_quest_list", "{}"),
      1);
  // Only the outer request and the one nested request reached the server, in that order.
  EXPECT_EQ(
      r.g.server.RequestKeys(),
      (std::vector<std::string>{"Side_quest.Get_awarded_side_quest_list", "Trial.Get_trial_info"}));
  EXPECT_EQ(nested_read, R"({"enemy_order":9})");
  // After the nested call finishes, the outer caller still reads its own answer from the slot.
  EXPECT_EQ(Text(r.g.session->responses.shared_answer), kAwardedText);
}

}  // namespace
}  // namespace handlers
