/*
 * Routes side-quest answers through a name table. The list of quests not yet rewarded has its own
 * response member. The two rewarded lists go into different shared slots, so one kept answer never
 * overwrites the other. Receiving an award or a quest only raises responses.answered.
 */
#include "handlers/side_quest_handlers.h"

#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"

namespace handlers {

void HandleSideQuestResponse(session::GameSession& session, const std::string& action,
                             const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Get_no_award_side_quest_list", OnSideQuestGetNoAwardSideQuestList},
      {"Get_awarded_side_quest_list", OnSideQuestGetAwardedSideQuestList},
      {"Get_all_awarded_side_quest_list", OnSideQuestGetAllAwardedSideQuestList},
      {"Receive_award", OnSideQuestReceiveAward},
      {"Receive_side_quest", OnSideQuestReceiveSideQuest},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnSideQuestGetNoAwardSideQuestList(session::GameSession& session,
                                        const protocol::JsonValue& answer) {
  KeepAnswer(session.responses.side_quests, answer);
}

void OnSideQuestGetAwardedSideQuestList(session::GameSession& session,
                                        const protocol::JsonValue& answer) {
  // First shared slot. A caller waiting for this key gets the answer back when it resumes, even if
  // another answer has filled the slot since.
  KeepSharedAnswer(session, SharedSlot::kFirst, "Side_quest.Get_awarded_side_quest_list", answer);
}

void OnSideQuestGetAllAwardedSideQuestList(session::GameSession& session,
                                           const protocol::JsonValue& answer) {
  // Second shared slot, so it can be held alongside the rewarded list in the first slot.
  KeepSharedAnswer(session, SharedSlot::kSecond, "Side_quest.Get_all_awarded_side_quest_list",
                   answer);
}

void OnSideQuestReceiveAward(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
}

void OnSideQuestReceiveSideQuest(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
}

}  // namespace handlers
