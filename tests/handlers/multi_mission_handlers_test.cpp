/*
 * Tests HandleMultiMissionResponse directly, without routing, by comparing the whole multi-mission
 * block and answered flag before and after each action. Each case starts from a fresh session that
 * Prepare fills with the player's id, non-zero fields and lists holding duplicate ids. Capture
 * then takes a Block snapshot, and the case's change edits a copy into the expected result. After
 * the handler runs, the snapshot and log lines are compared with what was expected. A second test
 * starts from an empty session to show that the lists are created on first use.
 */
#include "handlers/multi_mission_handlers.h"

#include <gtest/gtest.h>

#include "handler_test_util.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::HandlerProgram;
using testing::LogLines;
using testing::SetTable;
using testing::Text;

using Lines = std::vector<std::string>;
constexpr int64_t kOwnId = 9007199254740993;  // beyond a double's exact range
// Two room ids and two pids that a double would not tell apart.
constexpr const char* kRooms =
    "[{'room_id':9007199254740992,'mission_id':3,'num':1,'set_password':0},"
    "{'room_id':9007199254740993,'mission_id':4,'num':2,'set_password':1},"
    "{'room_id':9007199254740993,'mission_id':5,'num':2,'set_password':0}]";
// The first partner is the player, and pid 2^53+2 appears twice for first-match checks. The
// player's entry has no is_hang member.
constexpr const char* kPartners =
    "[{'pid':9007199254740993,'nick':'我','is_ready':0},"
    "{'pid':9007199254740994,'nick':'甲','is_ready':0,'is_hang':0},"
    "{'pid':9007199254740995,'nick':'乙','is_ready':0,'is_hang':0},"
    "{'pid':9007199254740994,'nick':'甲二','is_ready':0,'is_hang':0}]";

// The block and the answered flag as the handlers leave them.
struct Block {
  int32_t status, remain_times, key, mission_id, is_pass;
  int64_t room_id, leader_pid;
  std::string rooms, partners;
  int32_t answered;
  // The defaulted comparison covers every field, the two list texts included.
  bool operator==(const Block&) const = default;
};

// The lists are compared as printed JSON text, so the order of members inside an entry counts as
// well as their values.
Block Capture(const session::GameSession& s) {
  const session::MultiMissionBlock& b = s.events.multi_mission;
  return {b.status,  b.remain_times, b.key,         b.mission_id,     b.is_pass,
          b.room_id, b.leader_pid,   Text(b.rooms), Text(b.partners), s.responses.answered};
}

// gtest calls this PrintTo overload to show a Block in failure messages.
void PrintTo(const Block& b, std::ostream* os) {
  *os << "status " << b.status << " remain " << b.remain_times << " key " << b.key << " room "
      << b.room_id << " mission " << b.mission_id << " leader " << b.leader_pid << " pass "
      << b.is_pass << " answered " << b.answered << " rooms " << b.rooms << " partners "
      << b.partners;
}

// JSON text of a list written with single quotes, as the handlers print it.
std::string Json(const char* single_quoted) { return Text(Answer(single_quoted)); }

// leader varies per case because Leave_room acts on who leads the room. Every other field is
// non-zero, so a cleared field shows up in the comparison.
void Prepare(session::GameSession& s, int64_t leader) {
  s.player.player_id = kOwnId;
  session::MultiMissionBlock& b = s.events.multi_mission;
  b.status = 7;
  b.remain_times = 3;
  b.key = 40;
  b.room_id = 9007199254740993;
  b.mission_id = 4;
  b.leader_pid = leader;
  b.is_pass = 1;
  b.rooms = Answer(kRooms);
  b.partners = Answer(kPartners);
}

TEST(MultiMissionHandlers, EachActionWritesTheBlockAndLog) {
  struct Case {
    const char* name;
    const char* action;
    const char* answer;
    int64_t leader;  // the leader before
    std::function<void(Block&)> change;
    Lines log;
  };
  // A player who leaves the room or is kicked loses room, mission, leader, pass flag and partners.
  // Status, remain_times, key and the hall's room list stay as they were.
  const auto cleared = [](Block& b) {
    b.room_id = 0;
    b.mission_id = 0;
    b.leader_pid = 0;
    b.is_pass = 0;
    b.partners = "[]";
  };
  const std::vector<Case> cases = {
      {"blockage cleared", "Clear_blockage", "{}", 21, [](Block& b) { b.answered = 1; }, {}},
      {"room created", "Create_room", "{}", 21, [](Block& b) { b.answered = 1; }, {}},
      {"room entered",
       "Enter_room",
       "{'status':2}",
       21,
       [](Block& b) {
         b.answered = 1;
         b.status = 2;
       },
       {}},
      {"room info",
       "Get_room_info",
       "{'room_id':9007199254740995,'mission_id':8,'leader_pid':9007199254740997,"
       "'partners':[{'pid':1}],'remain_times':2,'is_pass':0}",
       21,
       [](Block& b) {
         // Get_room_info replaces the room fields but, unlike most actions, leaves answered at 0.
         b.room_id = 9007199254740995;
         b.mission_id = 8;
         b.leader_pid = 9007199254740997;
         b.partners = R"([{"pid":1}])";
         b.remain_times = 2;
         b.is_pass = 0;
       },
       {}},
      {"room list",
       "Get_room_list",
       "{'rooms':[{'room_id':1}],'remain_times':4,'key':55}",
       21,
       [](Block& b) {
         b.answered = 1;
         b.rooms = R"([{"room_id":1}])";
         b.remain_times = 4;
         b.key = 55;
       },
       {}},
      {"room list without rooms",
       "Get_room_list",
       "{'remain_times':4,'key':55}",
       21,
       [](Block& b) {
         b.answered = 1;
         // With no rooms member, the list no longer prints as kRooms: it is replaced by an absent
         // value that Text prints as "<empty>".
         b.rooms = "<empty>";
         b.remain_times = 4;
         b.key = 55;
       },
       {}},
      {"kicked", "Kick", "{'pid':9007199254740993}", 21, cleared, {"[多人关卡]被踢出房间了"}},
      {"a neighbour id is not the player", "Kick", "{'pid':9007199254740992}", 21, nullptr, {}},
      {"another kicked", "Kick", "{'pid':9007199254740994}", 21, nullptr, {}},
      {"player left another's room",
       "Leave_room",
       "{'pid':9007199254740993,'leader_pid':9007199254740994}",
       9007199254740994,
       cleared,
       {}},
      {"partner left, the player is not the leader",
       "Leave_room",
       "{'pid':9007199254740995,'leader_pid':9007199254740994}",
       9007199254740994,
       nullptr,
       {}},
      {"partner left the player's room: only the first match goes",
       "Leave_room",
       "{'pid':9007199254740994,'leader_pid':9007199254740993}",
       kOwnId,
       [](Block& b) {
         // The first partner with pid 2^53+2 is removed, while the second entry with that pid
         // stays.
         b.partners = Json(
             "[{'pid':9007199254740993,'nick':'我','is_ready':0},"
             "{'pid':9007199254740995,'nick':'乙','is_ready':0,'is_hang':0},"
             "{'pid':9007199254740994,'nick':'甲二','is_ready':0,'is_hang':0}]");
       },
       {}},
      {"the lead passes to the player",
       "Leave_room",
       "{'pid':9007199254740995,'leader_pid':9007199254740993}",
       9007199254740995,
       [](Block& b) {
         // The departing leader's entry goes, and the answer's leader_pid makes the player the
         // leader.
         b.leader_pid = kOwnId;
         b.partners = Json(
             "[{'pid':9007199254740993,'nick':'我','is_ready':0},"
             "{'pid':9007199254740994,'nick':'甲','is_ready':0,'is_hang':0},"
             "{'pid':9007199254740994,'nick':'甲二','is_ready':0,'is_hang':0}]");
       },
       {}},
      {"unknown partner left the player's room",
       "Leave_room",
       "{'pid':99,'leader_pid':9007199254740993}",
       kOwnId,
       nullptr,
       {}},
      {"room added",
       "Notify_add_room",
       "{'room_id':12,'mission_id':6,'num':1,'set_password':0}",
       21,
       [](Block& b) {
         // A new room is appended at the end of the list as the answer gives it.
         b.rooms = Json(
             "[{'room_id':9007199254740992,'mission_id':3,'num':1,'set_password':0},"
             "{'room_id':9007199254740993,'mission_id':4,'num':2,'set_password':1},"
             "{'room_id':9007199254740993,'mission_id':5,'num':2,'set_password':0},"
             "{'room_id':12,'mission_id':6,'num':1,'set_password':0}]");
       },
       {}},
      {"room removed: the first with exactly that id",
       "Notify_del_room",
       "{'room_id':9007199254740993}",
       21,
       [](Block& b) {
         // Of the two rooms with id 2^53+1, only the first, mission 4, is removed.
         b.rooms = Json(
             "[{'room_id':9007199254740992,'mission_id':3,'num':1,'set_password':0},"
             "{'room_id':9007199254740993,'mission_id':5,'num':2,'set_password':0}]");
       },
       {}},
      {"unlisted room removed", "Notify_del_room", "{'room_id':70}", 21, nullptr, {}},
      {"room count set on the first match only",
       "Notify_partner_num",
       "{'room_id':9007199254740993,'num':3}",
       21,
       [](Block& b) {
         // num is set only on the first matching room, and it prints after set_password. The
         // member is written anew rather than changed in place.
         b.rooms = Json(
             "[{'room_id':9007199254740992,'mission_id':3,'num':1,'set_password':0},"
             "{'room_id':9007199254740993,'mission_id':4,'set_password':1,'num':3},"
             "{'room_id':9007199254740993,'mission_id':5,'num':2,'set_password':0}]");
       },
       {}},
      {"empty room leaves the hall",
       "Notify_partner_num",
       "{'room_id':9007199254740992,'num':0}",
       21,
       [](Block& b) {
         // A count of 0 removes the room from the hall list instead of storing 0.
         b.rooms = Json(
             "[{'room_id':9007199254740993,'mission_id':4,'num':2,'set_password':1},"
             "{'room_id':9007199254740993,'mission_id':5,'num':2,'set_password':0}]");
       },
       {}},
      {"count of an unlisted room",
       "Notify_partner_num",
       "{'room_id':71,'num':0}",
       21,
       nullptr,
       {}},
      {"hang",
       "Notify_hang",
       "{'pid':9007199254740994,'is_hang':1}",
       21,
       [](Block& b) {
         // Only the first entry with pid 2^53+2 is marked as hanging.
         b.partners = Json(
             "[{'pid':9007199254740993,'nick':'我','is_ready':0},"
             "{'pid':9007199254740994,'nick':'甲','is_ready':0,'is_hang':1},"
             "{'pid':9007199254740995,'nick':'乙','is_ready':0,'is_hang':0},"
             "{'pid':9007199254740994,'nick':'甲二','is_ready':0,'is_hang':0}]");
       },
       {}},
      {"hang of a stranger", "Notify_hang", "{'pid':5,'is_hang':1}", 21, nullptr, {}},
      {"partner joined",
       "Notify_join_partner",
       "{'pid':23,'nick':'丙'}",
       21,
       [](Block& b) {
         // The joining partner is appended exactly as answered, without is_ready or is_hang
         // members.
         b.partners = Json(
             "[{'pid':9007199254740993,'nick':'我','is_ready':0},"
             "{'pid':9007199254740994,'nick':'甲','is_ready':0,'is_hang':0},"
             "{'pid':9007199254740995,'nick':'乙','is_ready':0,'is_hang':0},"
             "{'pid':9007199254740994,'nick':'甲二','is_ready':0,'is_hang':0},"
             "{'pid':23,'nick':'丙'}]");
       },
       {}},
      {"ready",
       "Notify_ready",
       "{'pid':9007199254740995}",
       21,
       [](Block& b) {
         // The ready flag prints last on the changed entry, just as num did for rooms.
         b.partners = Json(
             "[{'pid':9007199254740993,'nick':'我','is_ready':0},"
             "{'pid':9007199254740994,'nick':'甲','is_ready':0,'is_hang':0},"
             "{'pid':9007199254740995,'nick':'乙','is_hang':0,'is_ready':1},"
             "{'pid':9007199254740994,'nick':'甲二','is_ready':0,'is_hang':0}]");
       },
       {}},
      {"ready of a stranger", "Notify_ready", "{'pid':5}", 21, nullptr, {}},
      {"box opened",
       "Open_box",
       "{'award_item_ids':[{'item_id':301},{'item_id':999},{'item_id':302}]}",
       21,
       [](Block& b) {
         // Item 999 has no entry in the table and is logged as 0, and the awards keep their order.
         // remain_times drops from 3 to 2.
         b.answered = 1;
         b.remain_times = 2;
       },
       {"[多人关卡]获得:玄铁剑;0;金疮药;"}},
      {"empty box",
       "Open_box",
       "{'award_item_ids':[]}",
       21,
       [](Block& b) {
         // An empty award list still logs the prefix and still takes one from remain_times.
         b.answered = 1;
         b.remain_times = 2;
       },
       {"[多人关卡]获得:"}},
      {"ignored action", "Start_battle", "{'status':1}", 21, nullptr, {}},
      {"unknown", "Buy_times", "{}", 21, nullptr, {}},
      {"letter case", "kick", "{'pid':9007199254740993}", 21, nullptr, {}},
  };
  HandlerProgram h;
  // The table is set once before the loop, and it names items 301 and 302 for the Open_box log
  // lines.
  SetTable("ItemList", "{'301':[301,0,0,0,'玄铁剑'],'302':[302,0,0,0,'金疮药']}");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session::GameSession& s = h.Session();
    // A fresh session for each case stops lists and flags from carrying over between cases.
    s = session::GameSession();
    Prepare(s, c.leader);
    // Clearing the recorded UI runs means LogLines sees only this case's output.
    h.program.ui.runs.clear();
    Block want = Capture(s);
    // A case with no change expects the block to stay exactly as captured before the handler runs.
    if (c.change) c.change(want);
    HandleMultiMissionResponse(s, c.action, Answer(c.answer));
    EXPECT_EQ(Capture(s), want);
    EXPECT_EQ(LogLines(h.program.ui), c.log);
  }
}

// From a default session, a join and an added room each create a one-entry list. Opening a box
// with remain_times at 0 leaves -1, because the count has no floor.
TEST(MultiMissionHandlers, ListsStartFromNothingAndTheCountMayGoNegative) {
  HandlerProgram h;
  session::GameSession& s = h.Session();
  s = session::GameSession();
  s.player.player_id = kOwnId;
  HandleMultiMissionResponse(s, "Notify_join_partner", Answer("{'pid':23,'nick':'丙'}"));
  HandleMultiMissionResponse(s, "Notify_add_room", Answer("{'room_id':5,'num':1}"));
  EXPECT_EQ(Text(s.events.multi_mission.partners), R"([{"pid":23,"nick":"丙"}])");
  EXPECT_EQ(Text(s.events.multi_mission.rooms), R"([{"room_id":5,"num":1}])");
  HandleMultiMissionResponse(s, "Open_box", Answer("{'award_item_ids':[]}"));
  EXPECT_EQ(s.events.multi_mission.remain_times, -1);
}

}  // namespace
}  // namespace handlers
