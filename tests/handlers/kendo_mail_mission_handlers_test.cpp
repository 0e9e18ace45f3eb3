/*
 * Tests the kendo, mail and mission response handlers with table-driven cases, then runs a
 * connected game against a fake server. The connected test checks that an answer awaited in the
 * shared slot survives other answers routed before the waiting caller resumes. Prepare fills kendo
 * level, mail counts and both shared slots with old values, so each case shows which of them its
 * action writes. SlotGame loads the built-in protocol and registers the core handlers when it is
 * built. It unregisters every routed module when destroyed, so each loop iteration starts from a
 * fresh registration.
 */
#include <gtest/gtest.h>

#include "handler_test_util.h"
#include "handlers/kendo_handlers.h"
#include "handlers/mail_handlers.h"
#include "handlers/mission_handlers.h"
#include "handlers/register_handlers.h"
#include "link/router.h"
#include "link/send_and_wait.h"
#include "platform/event_pump.h"
#include "support/connected_game.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::HandlerProgram;
using testing::Records;
using testing::SwitchCase;
using testing_support::ConnectedGame;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Enter is expected to write only the second slot, and Get_mission_info and Get_treasure_state
// only the first. The old values in both slots make that visible.
void Prepare(session::GameSession& s) {
  s.player.kendo_level = 9;
  s.counters.unread_mails = 4;
  s.counters.mail_total = 12;
  s.responses.shared_answer = Answer("{'old':1}");
  s.responses.shared_answer2 = Answer("{'old':2}");
}

// The level is overwritten whether it goes up or down. A missing member writes 0 instead of
// keeping the prepared 9.
TEST(KendoHandlers, InfoStoresTheLevelReached) {
  HandlerProgram h;
  const std::vector<SwitchCase> cases = {
      {"higher", "Info", "{'kendo_level':11}", [](Records& r) { r.player.kendo_level = 11; }, {}},
      {"lower", "Info", "{'kendo_level':3}", [](Records& r) { r.player.kendo_level = 3; }, {}},
      {"missing", "Info", "{}", [](Records& r) { r.player.kendo_level = 0; }, {}},
      {"unknown", "Challenge", "{'kendo_level':11}", nullptr, {}},
  };
  h.RunCases(HandleKendoResponse, cases, Prepare);
}

TEST(MailHandlers, ListIsKeptAndCountsAreOverwritten) {
  HandlerProgram h;
  const std::vector<SwitchCase> cases = {
      {"list",
       "Get_list",
       "{'mails':[{'id':9007199254740993,'state':0}]}",
       [](Records& r) { r.shared_answer = R"({"mails":[{"id":9007199254740993,"state":0}]})"; },
       {}},
      {"unread counts",
       "Get_unread_list",
       "{'unread_num':2,'total':30}",
       [](Records& r) {
         r.counters.unread_mails = 2;
         r.counters.mail_total = 30;
       },
       {}},
      {"unread counts of 0",
       "Get_unread_list",
       "{'unread_num':0,'total':0}",
       [](Records& r) {
         // Zero counts are written like any others rather than skipped as absent.
         r.counters.unread_mails = 0;
         r.counters.mail_total = 0;
       },
       {}},
      {"read", "Read", "{'id':5}", nullptr, {}},
      {"attachment", "Take_attachment", "{'id':5}", nullptr, {}},
      {"unknown", "Delete", "{'unread_num':1}", nullptr, {}},
  };
  h.RunCases(HandleMailResponse, cases, Prepare);
}

TEST(MissionHandlers, AnswersAreKeptAndAwardsLogged) {
  HandlerProgram h;
  const std::vector<SwitchCase> cases = {
      {"enter",
       "Enter",
       "{'player_id':5,'roles':[]}",
       [](Records& r) { r.shared_answer2 = R"({"player_id":5,"roles":[]})"; },
       {}},
      {"mission info",
       "Get_mission_info",
       "{'missions':[{'mission_id':12,'stars':3}]}",
       [](Records& r) { r.shared_answer = R"({"missions":[{"mission_id":12,"stars":3}]})"; },
       {}},
      {"treasure state",
       "Get_treasure_state",
       "{'key':4,'left_coins':900}",
       [](Records& r) { r.shared_answer = R"({"key":4,"left_coins":900})"; },
       {}},
      {"coins only",
       "Get_awards",
       "{'stars':3,'coins':1200,'ingots':0,'items':[{'id':1}]}",
       nullptr,
       {"[关卡副本]获得:3星;1200铜钱;"}},
      {"coins before ingots",
       "Get_awards",
       "{'stars':2,'coins':5,'ingots':7}",
       nullptr,
       {"[关卡副本]获得:2星;5铜钱;7元宝;"}},
      {"nothing won",
       "Get_awards",
       "{'stars':0,'coins':-3,'ingots':0}",
       nullptr,
       {"[关卡副本]获得:0星;"}},
      {"star", "Get_star", "{'x':1}", nullptr, {}},
      {"take awards", "Take_awards", "{'x':1}", nullptr, {}},
      {"take misc", "Take_misc", "{'x':1}", nullptr, {}},
      {"take box", "Take_treasure_box", "{'x':1}", nullptr, {}},
      {"take coins", "Take_treasure_coins", "{'x':1}", nullptr, {}},
      {"reset is dropped", "Reset", "{'missions':[]}", nullptr, {}},
  };
  h.RunCases(HandleMissionResponse, cases, Prepare);
}

struct SlotGame {
  SlotGame() {
    // The tests check loaded before use, since a failed protocol load would make every routed
    // check meaningless.
    loaded = protocol::LoadBuiltInProtocol(*g.session);
    RegisterCoreHandlers();
  }
  ~SlotGame() {
    // This removes every handler RegisterCoreHandlers added, so the next SlotGame in the loop
    // registers into a clean router.
    for (const std::string& module : protocol::RoutedModules()) {
      protocol::UnregisterResponseHandler(module);
    }
  }
  // Answers `request` with these frames back to back, so that all of them are
  // routed before the waiting caller resumes.
  void AnswerWith(const std::string& request,
                  const std::vector<std::pair<std::string, std::string>>& frames) {
    // frames is captured by value because the server calls this lambda after AnswerWith has
    // returned.
    g.server.On(request, [frames](FakeGameServer& s, const ReceivedRequest&) {
      std::vector<uint8_t> bytes;
      for (const auto& [key, fields] : frames) {
        const std::vector<uint8_t> f = s.Frame(key, fields);
        bytes.insert(bytes.end(), f.begin(), f.end());
      }
      s.Send(bytes);
    });
  }
  ConnectedGame g;
  bool loaded = false;
};

const char* const kMissionInfo = "{'missions':[{'mission_id':12,'stars':3}]}";
const char* const kMailList = "{'mails':[]}";

// The waiting routine reads the answer it awaited, whatever else landed in the shared
// slot before it resumed.
TEST(SharedAnswerSlots, AnotherModulesAnswerDoesNotReplaceOneAwaited) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> frames;
    const char* want;  // the slot when the caller resumes
  };
  // The cases vary what lands around the awaited answer: other modules after it or before it, and
  // a second answer of the same module after it.
  const Case cases[] = {
      {"another module right after",
       {{"Mission.Get_mission_info", kMissionInfo}, {"Mail.Get_list", kMailList}},
       R"({"missions":[{"mission_id":12,"stars":3}]})"},
      {"two other modules right after",
       {{"Mission.Get_mission_info", kMissionInfo},
        {"Worship.Celebritys", "{'left_num':1,'players':[]}"},
        {"Peak_duel.Get_info", "{'state':0,'players':[],'res':[]}"}},
       R"({"missions":[{"mission_id":12,"stars":3}]})"},
      {"another module before it",
       {{"Mail.Get_list", kMailList}, {"Mission.Get_mission_info", kMissionInfo}},
       R"({"missions":[{"mission_id":12,"stars":3}]})"},
      {"the same module's other answer right after",
       {{"Mission.Get_mission_info", kMissionInfo},
        {"Mission.Get_treasure_state", "{'key':4,'left_coins':900}"}},
       R"({"missions":[{"mission_id":12,"stars":3}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SlotGame r;
    ASSERT_TRUE(r.loaded && r.g.connected);
    r.AnswerWith("Mission.Get_mission_info", c.frames);
    // Each case expects the wait to return 1 once the awaited answer has been routed.
    EXPECT_EQ(
        protocol::SendRequestAndWait(*r.g.session, "Mission", "Get_mission_info", "{'town_id':1}"),
        1);
    EXPECT_EQ(protocol::JsonToText(r.g.session->responses.shared_answer), c.want);

    // Once the caller has resumed, the next answer takes the slot as usual.
    r.g.server.Push("Mail.Get_list", kMailList);
    // Pumping events for 500 on the program clock routes the pushed frame before the slot is read.
    platform::WaitPumpingEvents(r.g.program.clock, 500);
    EXPECT_EQ(protocol::JsonToText(r.g.session->responses.shared_answer), R"({"mails":[]})");
  }
}

}  // namespace
}  // namespace handlers
