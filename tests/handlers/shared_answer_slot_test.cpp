// A caller's answer in a shared slot against whatever else the server sends during its
// wait, handled behind the router on the fake game server.

#include "handlers/shared_answer_slot.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "handler_test_util.h"
#include "link/send_and_wait.h"
#include "routed_game.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::Text;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

constexpr int64_t kOwnId = 9007199254740993;
constexpr const char* kArenaAnswer =
    "{'times':3,'num':12,'cd_time':0,'ranks':[{'num':1,'player_id':9007199254740993,"
    "'nickname':'剑客','role_id':1,'level':30}]}";

TEST(SharedAnswerSlot, ACallerReadsItsOwnAnswerWhateverLandsInTheSlotDuringItsWait) {
  struct Case {
    const char* name;
    const char* key;  // sent right behind the awaited answer
    const char* fields;
    // The frame was handled before the caller resumed.
    std::function<bool(const session::GameSession&)> handled;
  };
  const Case cases[] = {
      {"a pushed quiz question", "Group_school.Notify_question_info",
       "{'question_index':2,'question_id':31,'answer_a':'甲','answer_b':'乙','answer_c':'丙',"
       "'answer_d':'丁'}",
       [](const session::GameSession& s) { return s.events.guild_school.question_id == 31; }},
      {"the school's entry, kept in the same slot", "Group_school.Enter",
       "{'end_time':1700022000,'open_time':1700020800,'question_index':2,'question_id':32,"
       "'answer_a':'甲','answer_b':'乙','answer_c':'丙','answer_d':'丁','players':[]}",
       [](const session::GameSession& s) { return s.events.guild_school.question_id == 32; }},
      {"another request's answer, kept in the same slot", "Convoy.Get_all_ship",
       "{'ships':[],'ship_id':0,'convoy_num':1,'rob_num':0,'group_name':'青龙帮'}",
       [](const session::GameSession& s) { return s.counters.convoys_left == 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::RoutedGame r(kOwnId);
    ASSERT_TRUE(r.loaded && r.g.connected);
    r.g.server.On("Arena.Enter", [&c](FakeGameServer& s, const ReceivedRequest&) {
      // One write: both frames are read before the caller sees its wait ended.
      std::vector<uint8_t> bytes = s.Frame("Arena.Enter", kArenaAnswer);
      const std::vector<uint8_t> other = s.Frame(c.key, c.fields);
      bytes.insert(bytes.end(), other.begin(), other.end());
      s.Send(bytes);
    });
    EXPECT_EQ(protocol::SendRequestAndWait(*r.g.session, "Arena", "Enter", "{}"), 1);
    const session::GameSession& s = *r.g.session;
    EXPECT_TRUE(c.handled(s));
    EXPECT_EQ(Text(s.responses.shared_answer), Text(Answer(kArenaAnswer)));
    EXPECT_EQ(s.counters.arena_times, 3);
  }
}

}  // namespace
}  // namespace handlers
