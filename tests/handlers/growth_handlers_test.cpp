// The eight small modules behind the daily chores, the growth routines and the side
// quests: Reward, Side_quest, Skill, Skill_book, Soul, Special_buddy_quest,
// Sword_divination and Sword_soul.

#include <gtest/gtest.h>

#include "handler_test_util.h"
#include "handlers/reward_handlers.h"
#include "handlers/side_quest_handlers.h"
#include "handlers/skill_book_handlers.h"
#include "handlers/skill_handlers.h"
#include "handlers/soul_handlers.h"
#include "handlers/special_buddy_quest_handlers.h"
#include "handlers/sword_divination_handlers.h"
#include "handlers/sword_soul_handlers.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::Capture;
using testing::ExpectRecords;
using testing::HandlerProgram;
using testing::LogLines;
using testing::ModuleSwitch;
using testing::Records;
using testing::Text;

using Lines = std::vector<std::string>;
// Fixed server clock for every table row; countdowns here are an end moment minus this value, so
// an end of 1000090 leaves 90.
constexpr int32_t kServerClock = 1'000'000;

// The answer slots of single requests that these modules fill.
struct Slots {
  // Each slot is held as the text Text gives, so an unset slot compares as "<empty>" rather than
  // as JSON.
  std::string reward_list, side_quests, skills_info, soul_info, sword_soul_info;
  // Defaulted equality lets one EXPECT_EQ compare all five slots, and the PrintTo below makes a
  // mismatch readable.
  bool operator==(const Slots&) const = default;
};

// Reads the five answer slots that Records does not cover, so each row checks them as well.
Slots CaptureSlots(const session::GameSession& s) {
  const session::ResponseStore& r = s.responses;
  return {Text(r.reward_list), Text(r.side_quests), Text(r.skills_info), Text(r.soul_info),
          Text(r.sword_soul_info)};
}

// gtest finds this overload by argument lookup and uses it to print both sides when the slot
// comparison in RunTable fails.
void PrintTo(const Slots& s, std::ostream* os) {
  *os << "reward " << s.reward_list << " side " << s.side_quests << " skills " << s.skills_info
      << " soul " << s.soul_info << " sword soul " << s.sword_soul_info;
}

// One row: the action and single-quoted answer given to the module's switch, the expected edits to
// records and slots, and the expected log lines.
struct Case {
  const char* name;
  const char* action;
  const char* answer;
  std::function<void(Records&, Slots&)> change;  // null: nothing changes
  // Log lines in "[tag]text" form and in order; empty when the row must log nothing.
  Lines log;
};

// Gives nonzero values to the fields these modules touch, so a handler that writes a field it
// should leave alone changes a value the test sees. number starts at 10 so that Divination's
// addition (7 gives 17) is visible, and reward_list holds a kept list for the racing change to
// merge into.
void Prepare(session::GameSession& s) {
  s.timers.server_clock = kServerClock;
  s.timers.racing_reward_countdown = 77;
  s.timers.bounty_countdown = 66;
  s.counters.bounty_awards = 5;
  s.counters.free_sword_draws = 1;
  s.counters.divinations = 1;
  s.player.skill_point = 8;
  s.player.soul = 9;
  s.responses.number = 10;
  s.responses.shared_answer = Answer("{'first':1}");
  s.responses.shared_answer2 = Answer("{'second':2}");
  s.responses.reward_list = Answer("{'award_num':5,'hunt_nick':'旧'}");
  s.responses.side_quests = Answer("{'side_quests':[]}");
}

// One HandlerProgram serves every row, but the session is replaced and prepared afresh and the
// recorded UI runs are cleared per row. Because of this, no row sees an earlier row's state or log
// lines. The wanted state is the captured starting state with the row's change applied.
void RunTable(const ModuleSwitch& handle, const std::vector<Case>& cases) {
  HandlerProgram h;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session::GameSession& s = h.Session();
    s = session::GameSession();
    Prepare(s);
    h.program.ui.runs.clear();
    Records want = Capture(s);
    Slots want_slots = CaptureSlots(s);
    // A null change means the handler must leave every record and slot as Prepare set it, which is
    // what the unknown-action rows expect.
    if (c.change) c.change(want, want_slots);
    handle(s, c.action, Answer(c.answer));
    ExpectRecords(want, Capture(s));
    EXPECT_EQ(CaptureSlots(s), want_slots);
    EXPECT_EQ(LogLines(h.program.ui), c.log);
  }
}

TEST(RewardHandlers, ListAndRacingChange) {
  // Three lists that differ only in the racing end: ahead of the clock, behind it, and zero.
  const std::string list = "{'award_num':3,'surplus_time':1200,'racing_reward_cd_end_time':";
  const std::string end_in_90 = list + "1000090}";
  const std::string end_past = list + "999000}";
  const std::string no_end = list + "0}";
  const std::vector<Case> cases = {
      {"list with a racing end 90 s ahead",
       "Get_all_reward_list",
       end_in_90.c_str(),
       [](Records& r, Slots& s) {
         // award_num lands in bounty_awards and surplus_time goes straight into bounty_countdown,
         // with no clock subtracted.
         r.counters.bounty_awards = 3;
         r.timers.bounty_countdown = 1200;
         // 1000090 − 1000000 = 90.
         r.timers.racing_reward_countdown = 90;
         s.reward_list =
             R"({"award_num":3,"surplus_time":1200,"racing_reward_cd_end_time":1000090})";
       },
       {}},
      {"list with a racing end already past",
       "Get_all_reward_list",
       end_past.c_str(),
       [](Records& r, Slots& s) {
         r.counters.bounty_awards = 3;
         r.timers.bounty_countdown = 1200;
         // 999000 is before the clock, so the countdown is clamped to 0 rather than −1000.
         r.timers.racing_reward_countdown = 0;
         s.reward_list =
             R"({"award_num":3,"surplus_time":1200,"racing_reward_cd_end_time":999000})";
       },
       {}},
      {"list without a racing cool-down",
       "Get_all_reward_list",
       no_end.c_str(),
       [](Records& r, Slots& s) {
         r.counters.bounty_awards = 3;
         r.timers.bounty_countdown = 1200;
         // An end of 0 also gives 0, not −1000000.
         r.timers.racing_reward_countdown = 0;
         s.reward_list = R"({"award_num":3,"surplus_time":1200,"racing_reward_cd_end_time":0})";
       },
       {}},
      {"racing change writes its members into the kept list",
       "Send_racing_reward_change_for_one_player",
       "{'reward_id':4,'hunt_num':2,'hunt_id':9007199254740993,'hunt_nick':'猎手',"
       "'racing_reward_cd_end_time':1000030}",
       [](Records& r, Slots& s) {
         // 1000030 − 1000000 = 30. The kept list keeps its award_num of 5 and gains the new
         // members; the old hunt_nick is replaced, and the 64-bit hunt_id comes back with every
         // digit.
         r.timers.racing_reward_countdown = 30;
         s.reward_list = R"({"award_num":5,"reward_id":4,"hunt_num":2,"hunt_id":9007199254740993,)"
                         R"("racing_reward_cd_end_time":1000030,"hunt_nick":"猎手"})";
       },
       {}},
      {"unknown", "Get_reward", "{'award_num':1}", nullptr, {}},
  };
  RunTable(HandleRewardResponse, cases);
}

TEST(RewardHandlers, RacingChangeBeforeAnyListLeavesJustItsMembers) {
  HandlerProgram h;
  session::GameSession& s = h.Session();
  s = session::GameSession();
  s.timers.server_clock = kServerClock;
  // With no kept list, the change builds one from its own members and writes 0 for those the
  // answer lacks.
  HandleRewardResponse(s, "Send_racing_reward_change_for_one_player",
                       Answer("{'reward_id':4,'hunt_nick':'甲'}"));
  EXPECT_EQ(Text(s.responses.reward_list),
            R"({"reward_id":4,"hunt_num":0,"hunt_id":0,"racing_reward_cd_end_time":0,)"
            R"("hunt_nick":"甲"})");
  // The missing end reads as 0, which gives a countdown of 0.
  EXPECT_EQ(s.timers.racing_reward_countdown, 0);
}

TEST(SideQuestHandlers, ListsGoToTheirSlots) {
  // The not-awarded list goes to its own slot and the two awarded lists to the two shared answers.
  // The two receive actions only set answered to 1.
  const std::vector<Case> cases = {
      {"not awarded",
       "Get_no_award_side_quest_list",
       "{'side_quests':[{'side_quest_id':7}]}",
       [](Records&, Slots& s) { s.side_quests = R"({"side_quests":[{"side_quest_id":7}]})"; },
       {}},
      {"awarded",
       "Get_awarded_side_quest_list",
       "{'side_quests':[{'side_quest_id':8}]}",
       [](Records& r, Slots&) { r.shared_answer = R"({"side_quests":[{"side_quest_id":8}]})"; },
       {}},
      {"all awarded",
       "Get_all_awarded_side_quest_list",
       "{'side_quests':[]}",
       [](Records& r, Slots&) { r.shared_answer2 = R"({"side_quests":[]})"; },
       {}},
      {"award", "Receive_award", "{}", [](Records& r, Slots&) { r.answered = 1; }, {}},
      {"quest", "Receive_side_quest", "{}", [](Records& r, Slots&) { r.answered = 1; }, {}},
      {"unknown", "Give_up", "{}", nullptr, {}},
  };
  RunTable(HandleSideQuestResponse, cases);
}

TEST(SkillHandlers, InfoAndBaseSkill) {
  // skill_point is copied into the player record and the whole answer is kept as skills_info.
  // Add_base_skill_point sets answered and logs one line. An unknown action ignores even a
  // skill_point member.
  const std::vector<Case> cases = {
      {"info",
       "Get_all_skills_info",
       "{'skill_point':40,'base_skills':[]}",
       [](Records& r, Slots& s) {
         r.player.skill_point = 40;
         s.skills_info = R"({"skill_point":40,"base_skills":[]})";
       },
       {}},
      {"base skill",
       "Add_base_skill_point",
       "{}",
       [](Records& r, Slots&) { r.answered = 1; },
       {"[技能]升级成功"}},
      {"unknown", "Reset", "{'skill_point':1}", nullptr, {}},
  };
  RunTable(HandleSkillResponse, cases);
}

TEST(SkillBookHandlers, VisitLogsThePagesFound) {
  // Every Visit row sets answered to 1, including the one that logs nothing.
  const auto answered = [](Records& r, Slots&) { r.answered = 1; };
  // Visit logs one line when either page count is nonzero, built from the nonzero counts; when
  // both are zero it logs nothing.
  const std::vector<Case> cases = {
      {"pages",
       "Visit",
       "{'page_num':2,'gold_page_num':0}",
       answered,
       {"[英雄帖拜访]获得秘籍残页：2"}},
      {"gold pages only",
       "Visit",
       "{'page_num':0,'gold_page_num':1}",
       answered,
       {"[英雄帖拜访];获得金色残页：1"}},
      {"both",
       "Visit",
       "{'page_num':3,'gold_page_num':1}",
       answered,
       {"[英雄帖拜访]获得秘籍残页：3;获得金色残页：1"}},
      {"nothing", "Visit", "{'page_num':0,'gold_page_num':0}", answered, {}},
      {"unknown", "Info", "{'page_num':2}", nullptr, {}},
  };
  RunTable(HandleSkillBookResponse, cases);
}

TEST(SoulHandlers, EachAction) {
  // Activate_block and Save set answered and log one line each. Get_awake_grids changes nothing.
  // Get_info copies soul into the player record and keeps the answer as soul_info.
  const std::vector<Case> cases = {
      {"activated",
       "Activate_block",
       "{}",
       [](Records& r, Slots&) { r.answered = 1; },
       {"[命锁]激活成功"}},
      {"awake grids", "Get_awake_grids", "{'grids':[]}", nullptr, {}},
      {"info",
       "Get_info",
       "{'soul':120,'blocks':[]}",
       [](Records& r, Slots& s) {
         r.player.soul = 120;
         s.soul_info = R"({"soul":120,"blocks":[]})";
       },
       {}},
      {"saved", "Save", "{}", [](Records& r, Slots&) { r.answered = 1; }, {"[命锁]保存成功"}},
      {"unknown", "Reset", "{}", nullptr, {}},
  };
  RunTable(HandleSoulResponse, cases);
}

TEST(SpecialBuddyQuestHandlers, KnownActionsChangeNothing) {
  // Both known actions are accepted but change no record, slot or log line, the same as the
  // unknown one.
  const std::vector<Case> cases = {
      {"all quests", "Get_all_special_buddy_quest", "{'quests':[{'quest_id':1}]}", nullptr, {}},
      {"quests of a role", "Get_all_quest_for_role_id", "{}", nullptr, {}},
      {"unknown", "Accept", "{}", nullptr, {}},
  };
  RunTable(HandleSpecialBuddyQuestResponse, cases);
}

TEST(SwordDivinationHandlers, InfoAndDivination) {
  // Info sets number to index and divinations to 2 minus times, so 1 gives 1, 2 gives 0, and 0
  // gives 2 in the next test. Divination adds num to number, so 10 + 7 = 17. Only Info sets
  // answered.
  const std::vector<Case> cases = {
      {"info",
       "Info",
       "{'times':1,'index':30}",
       [](Records& r, Slots&) {
         r.counters.divinations = 1;
         r.number = 30;
         r.answered = 1;
       },
       {}},
      {"all used",
       "Info",
       "{'times':2,'index':0}",
       [](Records& r, Slots&) {
         r.counters.divinations = 0;
         r.number = 0;
         r.answered = 1;
       },
       {}},
      {"divination adds up",
       "Divination",
       "{'num':7}",
       [](Records& r, Slots&) { r.number = 17; },
       {}},
      {"unknown", "Buy", "{'num':7}", nullptr, {}},
  };
  RunTable(HandleSwordDivinationResponse, cases);
}

TEST(SwordDivinationHandlers, ResultsAddToTheInfoIndex) {
  HandlerProgram h;
  session::GameSession& s = h.Session();
  s = session::GameSession();
  // Fresh session without Prepare, so number starts from this index of 10.
  HandleSwordDivinationResponse(s, "Info", Answer("{'times':0,'index':10}"));
  // Reset here so the check below shows that Divination itself leaves answered alone.
  s.responses.answered = 0;
  HandleSwordDivinationResponse(s, "Divination", Answer("{'num':3}"));
  HandleSwordDivinationResponse(s, "Divination", Answer("{'num':4}"));
  // 10 + 3 + 4 = 17.
  EXPECT_EQ(s.responses.number, 17);
  EXPECT_EQ(s.responses.answered, 0);
  // times of 0 leaves 2 divinations.
  EXPECT_EQ(s.counters.divinations, 2);
}

TEST(SwordSoulHandlers, EachAction) {
  // Draw and Move keep their answer as the shared answer. Get_info copies free_num into
  // free_sword_draws and keeps the answer as sword_soul_info. Merge ignores its free_num, and
  // Exchange and Bag_is_full change nothing.
  const std::vector<Case> cases = {
      {"draw",
       "Draw",
       "{'sword_soul_id':3}",
       [](Records& r, Slots&) { r.shared_answer = R"({"sword_soul_id":3})"; },
       {}},
      {"info",
       "Get_info",
       "{'free_num':2,'sword_souls':[]}",
       [](Records& r, Slots& s) {
         r.counters.free_sword_draws = 2;
         s.sword_soul_info = R"({"free_num":2,"sword_souls":[]})";
       },
       {}},
      {"move",
       "Move",
       "{'from':1,'to':2}",
       [](Records& r, Slots&) { r.shared_answer = R"({"from":1,"to":2})"; },
       {}},
      {"merge", "Merge", "{'free_num':0}", nullptr, {}},
      {"exchange", "Exchange", "{}", nullptr, {}},
      {"bag full", "Bag_is_full", "{}", nullptr, {}},
  };
  RunTable(HandleSwordSoulResponse, cases);
}

}  // namespace
}  // namespace handlers
