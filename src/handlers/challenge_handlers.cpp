/*
 * Handles the Challenge module's answers. HandleChallengeResponse routes eight action names, and
 * most handlers copy one part of the answer into the session for later readers. Mission info goes
 * to the second shared slot, set info and hero info are kept whole, and the star count lands in
 * responses.number. A hero level-up only marks the reply as answered, and an award is logged with
 * its item's text.
 */
#include "handlers/challenge_handlers.h"

#include "app/log_writer.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"

namespace handlers {

void HandleChallengeResponse(session::GameSession& session, const std::string& action,
                             const protocol::JsonValue& answer) {
  if (action == "Auto") return OnChallengeAuto(session, answer);
  if (action == "Enter") return OnChallengeEnter(session, answer);
  if (action == "Get_awards") return OnChallengeGetAwards(session, answer);
  if (action == "Get_mission_infos") return OnChallengeGetMissionInfos(session, answer);
  if (action == "Get_set_infos") return OnChallengeGetSetInfos(session, answer);
  if (action == "Get_star") return OnChallengeGetStar(session, answer);
  if (action == "Hero_add_level") return OnChallengeHeroAddLevel(session, answer);
  if (action == "Hero_info") return OnChallengeHeroInfo(session, answer);
}

void OnChallengeAuto(session::GameSession&, const protocol::JsonValue&) {}

void OnChallengeEnter(session::GameSession&, const protocol::JsonValue&) {}

void OnChallengeGetAwards(session::GameSession& session, const protocol::JsonValue& answer) {
  // The id is tested as a real, and the negated comparison means zero, negative or NaN values all
  // log nothing.
  if (!(ReadReal(answer, "item_id") > 1e-7)) return;
  // The text is looked up in ItemList with the id read again as a whole 64-bit integer, not the
  // real used for the test.
  app::LogLine(session, "[英雄关卡]",
               "获得:" + GameDataText("ItemList", ReadInt64(answer, "item_id"), 4));
}

void OnChallengeGetMissionInfos(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kSecond, "Challenge.Get_mission_infos", answer);
}

void OnChallengeGetSetInfos(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepAnswer(session.responses.set_infos, answer);
}

void OnChallengeGetStar(session::GameSession& session, const protocol::JsonValue& answer) {
  session.responses.number = ReadInt(answer, "star");
}

void OnChallengeHeroAddLevel(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
}

void OnChallengeHeroInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepAnswer(session.responses.hero_info, answer);
}

}  // namespace handlers
