/*
 * Handles the camp contest's answers and moves session.events.camp.stage between left (1), joined
 * (2), matching (3) and final (4). HandleCampResponse routes each answer by its action name. Join
 * copies the player's record into the camp block. Start_match stores the cooldown and the ok flag,
 * and moves to matching only when ok is 1. Leave and Final_watch set their own stages, and
 * Final_watch also keeps its answer in the first shared slot.
 */
#include "handlers/camp_handlers.h"

#include "app/log_writer.h"
#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"

namespace handlers {

namespace {

// Stages of the camp event.
constexpr int32_t kStageLeft = 1;
constexpr int32_t kStageJoined = 2;
constexpr int32_t kStageMatching = 3;
constexpr int32_t kStageFinal = 4;

}  // namespace

// An action name not listed here returns without touching the session.
void HandleCampResponse(session::GameSession& session, const std::string& action,
                        const protocol::JsonValue& answer) {
  if (action == "Final_watch") return OnCampFinalWatch(session, answer);
  if (action == "Get_sides_info") return OnCampGetSidesInfo(session, answer);
  if (action == "Join") return OnCampJoin(session, answer);
  if (action == "Leave") return OnCampLeave(session, answer);
  if (action == "Start_match") return OnCampStartMatch(session, answer);
}

void OnCampFinalWatch(session::GameSession& session, const protocol::JsonValue& answer) {
  session.events.camp.stage = kStageFinal;
  KeepSharedAnswer(session, SharedSlot::kFirst, "Camp.Final_watch", answer);
}

void OnCampGetSidesInfo(session::GameSession&, const protocol::JsonValue&) {}

void OnCampJoin(session::GameSession& session, const protocol::JsonValue& answer) {
  session::CampContestBlock& camp = session.events.camp;
  camp.max_win_streak = ReadInt(answer, "max_win_streak");
  camp.win_streak = ReadInt(answer, "win_streak");
  camp.win = ReadInt(answer, "win");
  camp.lost = ReadInt(answer, "lost");
  camp.camp_side = ReadInt(answer, "camp_side");
  camp.coins = ReadInt(answer, "coins");
  camp.fame = ReadInt(answer, "fame");
  camp.stage = kStageJoined;
}

void OnCampLeave(session::GameSession& session, const protocol::JsonValue&) {
  session.events.camp.stage = kStageLeft;
}

void OnCampStartMatch(session::GameSession& session, const protocol::JsonValue& answer) {
  session::CampContestBlock& camp = session.events.camp;
  camp.cd_time = ReadInt(answer, "cd_time");  // already seconds
  // answered is set before the ok check, so it is raised whether or not matching started.
  session.responses.answered = 1;
  camp.match_ok = ReadInt(answer, "ok");
  // Any ok other than 1, for example 0, leaves the stage as it was but keeps cd_time and match_ok.
  if (camp.match_ok != 1) return;
  camp.stage = kStageMatching;
  app::LogLine(session, "[剑气之争]", "开始匹配");
}

}  // namespace handlers
