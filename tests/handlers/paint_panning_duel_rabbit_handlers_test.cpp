/*
 * Checks the response handlers for the open-service activity, painting, panning, peak duel and
 * prison rabbit modules, plus module registration with the router. Most tests prepare a session
 * with Prepare and run SwitchCase lists through HandlerProgram::RunCases. The panning and rabbit
 * slot tests instead loop over their own case tables on sessions they reset themselves. The last
 * test registers the core handlers on a connected game, checks that each listed module has a
 * response handler, then unregisters every routed module.
 */
#include <gtest/gtest.h>

#include "handler_test_util.h"
#include "handlers/open_service_activity_handlers.h"
#include "handlers/paint_handlers.h"
#include "handlers/panning_handlers.h"
#include "handlers/peak_duel_handlers.h"
#include "handlers/prison_rabbit_handlers.h"
#include "handlers/register_handlers.h"
#include "link/router.h"
#include "support/connected_game.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::HandlerProgram;
using testing::Records;
using testing::SetTable;
using testing::SwitchCase;
using testing::Text;

// Clears answered and fills both shared slots with marker objects, so a handler that writes either
// slot or sets answered differs from these values.
void Prepare(session::GameSession& s) {
  s.responses.answered = 0;
  s.responses.shared_answer = Answer("{'old':1}");
  s.responses.shared_answer2 = Answer("{'old':2}");
}

// Paint ids 3 and 4 and item 301 have rows; ids 99 and 302 do not and log empty names.
void SetTables() {
  SetTable("PaintList", "{'3':[3,'山水残片'],'4':[4,'花鸟残片']}");
  SetTable("ItemList", "{'301':[301,0,0,0,'金砂']}");
}

// Neither Info nor the unrecognised Award action changes the session or logs.
TEST(OpenServiceActivityHandlers, InfoChangesNothing) {
  HandlerProgram h;
  h.RunCases(HandleOpenServiceActivityResponse,
             {{"info", "Info", "{'end_time':5,'awards':[]}", nullptr, {}},
              {"unknown", "Award", "{}", nullptr, {}}},
             Prepare);
}

// Both paint actions set answered to 1 and log fragment names followed by ';' in answer order;
// Info keeps the whole answer in shared_answer.
TEST(PaintHandlers, PaintingsAreLoggedAndInfoKept) {
  HandlerProgram h;
  SetTables();
  const std::vector<SwitchCase> cases = {
      {"general painting",
       "General_paint",
       "{'paint_id':3}",
       [](Records& r) { r.answered = 1; },
       {"[魔画]获得碎片:山水残片"}},
      {"general painting without a row",
       "General_paint",
       "{'paint_id':99}",
       [](Records& r) { r.answered = 1; },
       {"[魔画]获得碎片:"}},
      {"ingot painting of two",
       "Ingot_paint",
       "{'paints':[{'paint_id':4},{'paint_id':3}]}",
       [](Records& r) { r.answered = 1; },
       {"[魔画]获得碎片:花鸟残片;山水残片;"}},
      {"ingot painting with an unknown fragment",
       "Ingot_paint",
       "{'paints':[{'paint_id':99},{'paint_id':4}]}",
       [](Records& r) { r.answered = 1; },
       {"[魔画]获得碎片:;花鸟残片;"}},
      {"ingot painting of none",
       "Ingot_paint",
       "{'paints':[]}",
       [](Records& r) { r.answered = 1; },
       {"[魔画]获得碎片:"}},
      {"info",
       "Info",
       "{'paint_key':2,'paints':[]}",
       [](Records& r) { r.shared_answer = R"({"paint_key":2,"paints":[]})"; },
       {}},
      {"unknown", "Paint", "{'paint_id':3}", nullptr, {}},
  };
  h.RunCases(HandlePaintResponse, cases, Prepare);
}

TEST(PanningHandlers, InfoFillsTheBlockAndMiningIsOnlyLogged) {
  HandlerProgram h;
  SetTables();
  struct Case {
    const char* name;
    const char* action;
    const char* answer;
    int32_t wear;       // the block's after
    const char* items;  // the block's after
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"info",
       "Info",
       "{'wear':6,'items':[{'item_id':301,'item_num':2}]}",
       6,
       R"([{"item_id":301,"item_num":2}])",
       {}},
      {"info without items", "Info", "{'wear':0}", 0, "<empty>", {}},
      {"mined an item",
       "Notify_mining",
       "{'item_id':301,'item_num':3,'wear':4}",
       9,
       "[]",
       {"[采金热]获得:金砂x3;锄头=4"}},
      {"mined an unknown item",
       "Notify_mining",
       "{'item_id':302,'item_num':1,'wear':4}",
       9,
       "[]",
       {"[采金热]获得:x1;锄头=4"}},
      {"mined nothing",
       "Notify_mining",
       "{'item_id':0,'item_num':3,'wear':2}",
       9,
       "[]",
       {"[采金热]锄头=2"}},
      {"mining", "Mining", "{'wear':1}", 9, "[]", {}},
      {"stop mining", "Stop_mining", "{'wear':1}", 9, "[]", {}},
      {"unknown", "info", "{'wear':1}", 9, "[]", {}},
  };
  // Each case starts from wear 9 and an empty array, so the Info cases show replacement and the
  // rest show nothing changed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session::GameSession& s = h.Session();
    s = session::GameSession();
    s.events.panning.wear = 9;
    s.events.panning.items = Answer("[]");
    // Clears earlier log runs so LogLines holds only this case's lines.
    h.program.ui.runs.clear();
    HandlePanningResponse(s, c.action, Answer(c.answer));
    // Notify_mining only logs: wear stays 9 although the answer carries 4.
    EXPECT_EQ(s.events.panning.wear, c.wear);
    // Info without items leaves the slot absent, which Text reports as <empty>.
    EXPECT_EQ(Text(s.events.panning.items), c.items);
    EXPECT_EQ(testing::LogLines(h.program.ui), c.log);
  }
}

TEST(PeakDuelHandlers, InfoAndSupportsGoToDifferentSlots) {
  HandlerProgram h;
  const std::vector<SwitchCase> cases = {
      {"info",
       "Get_info",
       "{'state':2,'players':[],'res':[]}",
       [](Records& r) { r.shared_answer = R"({"state":2,"players":[],"res":[]})"; },
       {}},
      {"supports",
       "My_supports",
       "{'round1':-1,'round2':5}",
       [](Records& r) { r.shared_answer2 = R"({"round1":-1,"round2":5})"; },
       {}},
      {"leave", "Leave", "{'x':1}", nullptr, {}},
      {"supports notified", "Notify_supports", "{'x':1}", nullptr, {}},
      {"support", "Support", "{'x':1}", nullptr, {}},
      {"unknown", "Get_Info", "{'state':2}", nullptr, {}},
  };
  h.RunCases(HandlePeakDuelResponse, cases, Prepare);

  // The session keeps the cases' last state; a second answer to each slot replaces the first whole
  // rather than merging, leaving state 4 alone and round3 alone.
  session::GameSession& s = h.Session();
  HandlePeakDuelResponse(s, "Get_info", Answer("{'state':4}"));
  HandlePeakDuelResponse(s, "My_supports", Answer("{'round3':7}"));
  EXPECT_EQ(protocol::JsonToText(s.responses.shared_answer), R"({"state":4})");
  EXPECT_EQ(protocol::JsonToText(s.responses.shared_answer2), R"({"round3":7})");
}

TEST(PrisonRabbitHandlers, RabbitListIsKeptFromBothAnswers) {
  HandlerProgram h;
  h.RunCases(HandlePrisonRabbitResponse,
             {{"award", "Award", "{}", [](Records& r) { r.answered = 1; }, {"[越狱兔]领奖成功"}},
              {"catch", "Catch", "{}", [](Records& r) { r.answered = 1; }, {"[越狱兔]抓取成功"}},
              {"unknown", "Release", "{}", nullptr, {}}},
             Prepare);

  struct Case {
    const char* action;
    const char* answer;
    const char* slot;
  };
  const Case cases[] = {
      {"Info", "{'award_time':100,'towns':[{'town_id':3}]}",
       R"({"award_time":100,"towns":[{"town_id":3}]})"},
      {"Send_surplus_rabbit_info", "{'award_time':200,'towns':[]}",
       R"({"award_time":200,"towns":[]})"},
      {"info", "{'award_time':300,'towns':[]}", R"({"award_time":200,"towns":[]})"},
  };
  session::GameSession& s = h.Session();
  // Reset once before the loop, so the slot carries over: the lowercase info action matches
  // nothing and leaves the 200 answer in place.
  s = session::GameSession();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    HandlePrisonRabbitResponse(s, c.action, Answer(c.answer));
    EXPECT_EQ(Text(s.responses.prison_rabbit_info), c.slot);
    // Neither rabbit info action touches answered or shared_answer.
    EXPECT_EQ(s.responses.answered, 0);
    EXPECT_EQ(Text(s.responses.shared_answer), "<empty>");
  }
}

TEST(HandlerRegistration, EveryModuleOfThisSetHasItsSwitch) {
  testing_support::ConnectedGame g;
  RegisterCoreHandlers();
  const char* const modules[] = {"Kendo",         "Mail",    "Mission",   "Open_service_activity",
                                 "Paint",         "Panning", "Peak_duel", "Practice",
                                 "Prison_rabbit", "Raid",    "World",     "World_situation",
                                 "Worship"};
  for (const char* module : modules) {
    EXPECT_TRUE(protocol::HasResponseHandler(module)) << module;
  }
  // Unregisters every routed module so the registrations made here do not reach later tests.
  for (const std::string& module : protocol::RoutedModules()) {
    protocol::UnregisterResponseHandler(module);
  }
}

}  // namespace
}  // namespace handlers
