/*
 * Runs the challenge response handler over a list of actions with a named item table loaded, then
 * checks which answer slots and counters each action changed. Each case resets the session and
 * fills every slot with the same old answer, so a slot that still equals that text was left alone.
 */
#include "handlers/challenge_handlers.h"

#include <gtest/gtest.h>

#include "handler_test_util.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::HandlerProgram;
using testing::SetTable;
using testing::Text;

TEST(ChallengeHandlers, EachActionWritesItsSlots) {
  HandlerProgram h;
  // Row 301 has a name in its fifth column and row 302 stops after four. This tests the award log
  // with a name, with no row at all, and with a row too short to hold a name.
  SetTable("ItemList", "{'301':[301,0,0,0,'玄铁剑'],'302':[302,0,0,0]}");
  struct Case {
    const char* name;
    const char* action;
    const char* answer;
    int32_t answered, number;
    const char* shared_answer2;  // null: unchanged
    const char* set_infos;
    const char* hero_info;
    std::vector<std::string> log;
  };
  // Get_awards logs the item's name, or 0 when the table has no name for it, and logs nothing for
  // item id 0 or a missing id. Get_star copies star into number, 0 when absent. Hero_add_level is
  // the only action that raises answered. Auto, Enter and the differently cased Get_Star change
  // nothing.
  const Case cases[] = {
      {"award of a known item",
       "Get_awards",
       "{'item_id':301}",
       0,
       9,
       nullptr,
       nullptr,
       nullptr,
       {"[英雄关卡]获得:玄铁剑"}},
      {"award of an item the table lacks",
       "Get_awards",
       "{'item_id':999}",
       0,
       9,
       nullptr,
       nullptr,
       nullptr,
       {"[英雄关卡]获得:0"}},
      {"award of a row without a name",
       "Get_awards",
       "{'item_id':302}",
       0,
       9,
       nullptr,
       nullptr,
       nullptr,
       {"[英雄关卡]获得:0"}},
      {"no award", "Get_awards", "{'item_id':0}", 0, 9, nullptr, nullptr, nullptr, {}},
      {"award without an item", "Get_awards", "{}", 0, 9, nullptr, nullptr, nullptr, {}},
      {"mission infos",
       "Get_mission_infos",
       "{'reset_times':1,'datas':[]}",
       0,
       9,
       R"({"reset_times":1,"datas":[]})",
       nullptr,
       nullptr,
       {}},
      {"set infos",
       "Get_set_infos",
       "{'total_star':40,'sets':[]}",
       0,
       9,
       nullptr,
       R"({"total_star":40,"sets":[]})",
       nullptr,
       {}},
      {"stars", "Get_star", "{'star':3}", 0, 3, nullptr, nullptr, nullptr, {}},
      {"no stars", "Get_star", "{}", 0, 0, nullptr, nullptr, nullptr, {}},
      {"hero level raised", "Hero_add_level", "{}", 1, 9, nullptr, nullptr, nullptr, {}},
      {"hero info",
       "Hero_info",
       "{'total_star':12}",
       0,
       9,
       nullptr,
       nullptr,
       R"({"total_star":12})",
       {}},
      {"sweep", "Auto", "{'items':[]}", 0, 9, nullptr, nullptr, nullptr, {}},
      {"fight entered", "Enter", "{}", 0, 9, nullptr, nullptr, nullptr, {}},
      {"unknown action", "Get_Star", "{'star':3}", 0, 9, nullptr, nullptr, nullptr, {}},
  };
  const std::string old = R"({"old":1})";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session::GameSession& s = h.Session();
    s = session::GameSession();
    // number starts at 9, so both a written 3 and a written 0 differ from it.
    s.responses.number = 9;
    s.responses.shared_answer = Answer("{'old':1}");
    s.responses.shared_answer2 = Answer("{'old':1}");
    s.responses.set_infos = Answer("{'old':1}");
    s.responses.hero_info = Answer("{'old':1}");
    h.program.ui.runs.clear();
    HandleChallengeResponse(s, c.action, Answer(c.answer));
    EXPECT_EQ(s.responses.answered, c.answered);
    EXPECT_EQ(s.responses.number, c.number);
    // No action in the list writes shared_answer; mission infos go to shared_answer2 instead.
    EXPECT_EQ(Text(s.responses.shared_answer), old);
    EXPECT_EQ(Text(s.responses.shared_answer2), c.shared_answer2 ? c.shared_answer2 : old);
    EXPECT_EQ(Text(s.responses.set_infos), c.set_infos ? c.set_infos : old);
    EXPECT_EQ(Text(s.responses.hero_info), c.hero_info ? c.hero_info : old);
    EXPECT_EQ(testing::LogLines(h.program.ui), c.log);
  }
}

}  // namespace
}  // namespace handlers
