/*
 * Senders for the painting master, the furnace, the sword divination and the awakening forge. Each
 * goes through the local Send, which passes empty parameters unless some are given and folds
 * SendRequestAndWait's result to 1 when nonzero and 0 otherwise. Only Paint, General_call_psychic
 * and Forge carry parameters, each a single named integer.
 */
#include "activities/growth/daily_growth_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace growth {

namespace {

int Send(session::GameSession& s, const char* module, const char* action,
         const std::string& params = "{}") {
  // The comparison yields a bool, which the int return turns into 1 or 0.
  return protocol::SendRequestAndWait(s, module, action, params) != 0;
}

}  // namespace

int RequestCyclePaintMasterInfo(session::GameSession& s) {
  return Send(s, "Cycle_paint_master", "Info");
}

int RequestCyclePaintMasterPaint(session::GameSession& s, int32_t senior) {
  return Send(s, "Cycle_paint_master", "Paint",
              handlers::RequestParams({{"senior_paint", senior}}));
}

int RequestGhostPsychicPrice(session::GameSession& s) { return Send(s, "Ghost", "Psychic_price"); }

int RequestGhostGeneralCallPsychic(session::GameSession& s, int32_t item_pos) {
  return Send(s, "Ghost", "General_call_psychic",
              handlers::RequestParams({{"item_pos", item_pos}}));
}

int RequestSwordDivinationInfo(session::GameSession& s) {
  return Send(s, "Sword_divination", "Info");
}

int RequestSwordDivinationDivination(session::GameSession& s) {
  return Send(s, "Sword_divination", "Divination");
}

int RequestAwakeAllAwake(session::GameSession& s) { return Send(s, "Awake", "All_awake"); }

int RequestAwakeForgeInfo(session::GameSession& s) { return Send(s, "Awake", "Forge_info"); }

int RequestAwakeFinish(session::GameSession& s) { return Send(s, "Awake", "Finish"); }

int RequestAwakeForge(session::GameSession& s, int32_t use_ingot) {
  return Send(s, "Awake", "Forge", handlers::RequestParams({{"use_ingot", use_ingot}}));
}

}  // namespace growth
