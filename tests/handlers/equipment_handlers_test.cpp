/*
 * Checks the equipment handlers against a server clock of 1000000 and a prepared cooldown list.
 * The rows show how queue cool times become remaining times per queue, and how a strengthen answer
 * is recorded.
 */
#include "handlers/equipment_handlers.h"

#include <gtest/gtest.h>

#include "handler_test_util.h"

namespace handlers {
namespace {

using testing::HandlerProgram;
using testing::Records;
using testing::SwitchCase;

void Prepare(session::GameSession& s) {
  s.timers.server_clock = 1000000;
  s.timers.strengthen_cooldowns = {5, 6, 7};
  s.responses.number = -1;
  s.responses.event = -1;
}

TEST(EquipmentHandlers, EachActionWritesItsRecords) {
  HandlerProgram h;
  const std::vector<SwitchCase> cases = {
      {"queues out of order, one past",
       "Get_all_strengthen_queues",
       "{'queues':[{'queue_id':2,'cool_time':1000600},{'queue_id':1,'cool_time':999950}]}",
       [](Records& r) {
         // The list is rebuilt with one slot per queue, indexed by queue_id - 1: queue 2 ends at
         // 1000600, 600 ahead, while queue 1 ended 50 ago and is clamped to 0.
         r.timers.strengthen_cooldowns = {0, 600};
       },
       {}},
      {"queue id past the list",
       "Get_all_strengthen_queues",
       "{'queues':[{'queue_id':3,'cool_time':1000600},{'queue_id':0,'cool_time':1000100}]}",
       [](Records& r) {
         // Ids 3 and 0 fall outside slots 1 to 2 and are skipped, leaving both slots at 0.
         r.timers.strengthen_cooldowns = {0, 0};
       },
       {}},
      {"queue id below 1",
       "Get_all_strengthen_queues",
       "{'queues':[{'queue_id':-1,'cool_time':1000600},{'queue_id':1,'cool_time':1000100}]}",
       [](Records& r) {
         r.timers.strengthen_cooldowns = {100, 0};
       },
       {}},
      {"no queues",
       "Get_all_strengthen_queues",
       "{'queues':[]}",
       [](Records& r) { r.timers.strengthen_cooldowns = {}; },
       {}},
      {"making", "Making", "{'new_item_id':1}", [](Records& r) { r.answered = 1; }, {}},
      {"strengthen now free",
       "Strengthen",
       "{'cool_time':1000000,'event':0}",
       [](Records& r) {
         r.number = 0;
         r.event = 0;
         r.answered = 1;
       },
       {"[装备]强化成功!"}},
      {"strengthen, cool-down past, special event",
       "Strengthen",
       "{'cool_time':999900,'event':3}",
       [](Records& r) {
         // Unlike queue cooldowns, the strengthen value is not clamped: 999900 - 1000000 = -100.
         r.number = -100;
         r.event = 3;
         r.answered = 1;
       },
       {"[装备]强化成功!"}},
      {"refine is not handled", "Refine", "{'pos':1}", nullptr, {}},
  };
  h.RunCases(HandleEquipmentResponse, cases, Prepare);
}

}  // namespace
}  // namespace handlers
