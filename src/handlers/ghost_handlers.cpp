#include "handlers/ghost_handlers.h"

#include "app/log_writer.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"

namespace handlers {

namespace {

constexpr std::string_view kTag = "[影界]";
// Places 0 to 23 are the ghost bag.
constexpr double kLastBagPos = 23;

std::string GhostName(const protocol::JsonValue& ghost) {
  return GameDataText("GhostList", ReadInt64(ghost, "ghost_id"), 1);
}

bool CrystalsWon(const protocol::JsonValue& answer) {
  return ReadReal(answer, "crystal_num") > 1e-7;
}

}  // namespace

void HandleGhostResponse(session::GameSession& session, const std::string& action,
                         const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Clean", OnGhostClean},
      {"Enter", IgnoreAnswer},
      {"Get_all_ghost", OnGhostGetAllGhost},
      {"Get_ghost", OnGhostGetGhost},
      {"Get_ghost_mission_list", OnGhostGetGhostMissionList},
      {"Quick_clean", OnGhostQuickClean},
      {"Reset_ghost_mission", OnGhostResetGhostMission},
      {"Resolve", OnGhostResolve},
      {"Send_ghost_mission", IgnoreAnswer},
      {"Swap_ghost", IgnoreAnswer},
      {"Psychic_price", IgnoreAnswer},
      {"General_call_psychic", OnGhostGeneralCallPsychic},
  };
  DispatchAction(kTable, session, action, answer);
}

void HandleGodCastingResponse(session::GameSession&, const std::string&,
                              const protocol::JsonValue&) {}

void OnGhostClean(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kSecond, "Ghost.Clean", answer);
  std::string text = "净化";
  if (CrystalsWon(answer)) text += "获得水晶X" + std::to_string(ReadInt(answer, "crystal_num"));
  app::LogLine(session, kTag, text);
}

void OnGhostGetAllGhost(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepAnswer(session.responses.ghosts, answer);
  const protocol::JsonValue ghosts = protocol::JsonGetMember(answer, "ghosts");
  const int n = protocol::JsonArrayLength(ghosts);
  int32_t in_bag = 0;
  for (int i = 0; i < n; ++i) {
    const double pos = ReadReal(protocol::JsonArrayElement(ghosts, i), "pos");
    if (pos <= kLastBagPos + 1e-7) ++in_bag;
  }
  session.player.ghost_value = in_bag;
}

void OnGhostGetGhost(session::GameSession& session, const protocol::JsonValue& answer) {
  app::LogLine(session, kTag, "获得:" + GhostName(answer));
}

void OnGhostGetGhostMissionList(session::GameSession& session, const protocol::JsonValue& answer) {
  session.counters.ghost_mission_times = 3 - ReadInt(answer, "enter_ghost_mission_num");
  KeepSharedAnswer(session, SharedSlot::kFirst, "Ghost.Get_ghost_mission_list", answer);
}

void OnGhostQuickClean(session::GameSession& session, const protocol::JsonValue& answer) {
  session.counters.ghost_mission_times -= 1;
  std::string text;
  if (CrystalsWon(answer)) {
    text = "获得灵魂水晶x" + std::to_string(ReadInt(answer, "crystal_num")) + ";";
  }
  const protocol::JsonValue ghosts = protocol::JsonGetMember(answer, "ghosts");
  const int n = protocol::JsonArrayLength(ghosts);
  for (int i = 0; i < n; ++i) text += GhostName(protocol::JsonArrayElement(ghosts, i)) + ";";
  app::LogLine(session, kTag, "快速净化;" + text);
}

void OnGhostResetGhostMission(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Ghost.Reset_ghost_mission", answer);
}

void OnGhostResolve(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
}

void OnGhostGeneralCallPsychic(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
}

}  // namespace handlers
