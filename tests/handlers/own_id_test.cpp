// Notifications that name the player by id: ids above 2^53 that agree as doubles are
// still two players.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "handler_test_util.h"
#include "handlers/group_school_handlers.h"
#include "handlers/hunter_handlers.h"
#include "handlers/ice_fire_handlers.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::HandlerProgram;

// 2^53: this and 2^53 + 1 become the same double, so only an integer comparison tells them apart.
constexpr int64_t kTwoTo53 = 9007199254740992;

using Switch =
    std::function<void(session::GameSession&, const std::string&, const protocol::JsonValue&)>;

// Wraps HandleHunterResponse with 0 as its last argument so it fits the three-argument Switch type
// shared by all cases.
void Hunter(session::GameSession& s, const std::string& action, const protocol::JsonValue& a) {
  HandleHunterResponse(s, action, a, 0);
}

// Starting values differ from every taken_as_own result: room 5 against -1 and 0, revival cooldown
// 9 against 0, 15 and 16, x 1 against 7, seat 3 against 6, sit state 9 against 2, so acting on the
// sent id always shows.
void Prepare(session::GameSession& s, int64_t own_id) {
  s.player.player_id = own_id;
  s.events.twin_dragons.room_id = 5;
  s.events.ice_fire.revival_cd = 9;
  s.events.ice_fire.pos_x = 1;
  s.events.guild_school.seat = 3;
  s.events.guild_school.sit_state = 9;
}

// Nine cases, each run with four own/sent pairs.
TEST(OwnId, NotificationsTellTheOwnIdFromItsNeighbour) {
  struct Case {
    const char* name;
    Switch handle;
    const char* action;
    std::string answer;  // ID stands for the id sent
    // What the handler does only for the player's own id.
    std::function<bool(const session::GameSession&)> taken_as_own;
  };
  const Case cases[] = {
      {"kicked from the team", Hunter, "Kick", "{'pid':ID}",
       [](const session::GameSession& s) { return s.events.twin_dragons.room_id == -1; }},
      {"left the room", Hunter, "Leave_room", "{'pid':ID,'leader_pid':0}",
       [](const session::GameSession& s) { return s.events.twin_dragons.room_id == 0; }},
      {"leader left", Hunter, "Leave_room", "{'pid':0,'leader_pid':ID}",
       [](const session::GameSession& s) { return s.events.twin_dragons.leader_pid != 0; }},
      {"revival cleared", HandleIceFireResponse, "Clear_revival_cd", "{'pid':ID}",
       [](const session::GameSession& s) { return s.events.ice_fire.revival_cd == 0; }},
      {"beaten", HandleIceFireResponse, "Notify_revival",
       "{'pid':ID,'total_health':100,'death_time':0}",
       [](const session::GameSession& s) { return s.events.ice_fire.revival_cd == 15; }},
      {"moved", HandleIceFireResponse, "Notify_moves",
       "{'moves':[{'player_id':ID,'to_x':7,'to_y':8}]}",
       [](const session::GameSession& s) { return s.events.ice_fire.pos_x == 7; }},
      {"lost a duel", HandleIceFireResponse, "Notify_battle_vs",
       "{'vs':[{'pid':5,'nick':'乙','remain_health':9,'fight_num':1},"
       "{'pid':ID,'nick':'甲','remain_health':0,'fight_num':1}]}",
       [](const session::GameSession& s) { return s.events.ice_fire.revival_cd == 16; }},
      {"seated", HandleGroupSchoolResponse, "Notify_player_sit",
       "{'pid':ID,'state':1,'delay':4,'pos':6}",
       [](const session::GameSession& s) { return s.events.guild_school.seat == 6; }},
      {"answered together", HandleGroupSchoolResponse, "Notify_together_answer_info",
       "{'answer_info':[{'pid':ID,'state':2,'delay':4}]}",
       [](const session::GameSession& s) { return s.events.guild_school.sit_state == 2; }},
  };
  // Each pair is tried both ways round, so the own id is once 2^53 + 1 and once 2^53 itself.
  const std::pair<int64_t, int64_t> own_and_neighbour[] = {{kTwoTo53 + 1, kTwoTo53},
                                                           {kTwoTo53, kTwoTo53 + 1}};
  HandlerProgram h;
  for (const Case& c : cases) {
    for (const auto& [own, neighbour] : own_and_neighbour) {
      for (const int64_t sent : {own, neighbour}) {
        SCOPED_TRACE(std::string(c.name) + ", own " + std::to_string(own) + ", sent " +
                     std::to_string(sent));
        session::GameSession& s = h.Session();
        // A fresh session for each run keeps one run's changes from making the next look taken as
        // own.
        s = session::GameSession();
        Prepare(s, own);
        std::string answer = c.answer;
        // Swaps the ID placeholder for the sent id in decimal; each template holds it once.
        answer.replace(answer.find("ID"), 2, std::to_string(sent));
        c.handle(s, c.action, Answer(answer));
        // The handler must act exactly when the sent id equals the own id, and never for the
        // neighbour.
        EXPECT_EQ(c.taken_as_own(s), sent == own);
      }
    }
  }
}

}  // namespace
}  // namespace handlers
