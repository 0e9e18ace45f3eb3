/*
 * Senders for painting, skill books, team cooperation, buddy training and base skill points. Each
 * goes through Send, which folds SendRequestAndWait's result to 1 or 0. Most build flat parameters
 * with RequestParams. General_paint instead builds a nested object by hand: a one-entry items list
 * plus paint_type, turned to text with ParamsText. Info-style requests send empty parameters.
 */
#include "activities/growth/growth_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace growth {

namespace {

int Send(session::GameSession& s, const char* module, const char* action,
         const std::string& params) {
  // Any nonzero result, not only 1, counts as sent.
  return protocol::SendRequestAndWait(s, module, action, params) != 0 ? 1 : 0;
}

}  // namespace

int RequestPaintInfo(session::GameSession& s) { return Send(s, "Paint", "Info", "{}"); }

// For example, item_pos 8 and paint_type 2 send {"items": [{"pos": 8, "num": 1}], "paint_type":
// 2}: one unit of the stack at 8.
int RequestPaintGeneralPaint(session::GameSession& s, int32_t item_pos, int32_t paint_type) {
  protocol::JsonValue items;
  protocol::JsonParse(items, "[]");
  protocol::JsonValue unit;
  protocol::JsonParse(unit, "{}");
  protocol::JsonSetMember(unit, "pos", item_pos);
  protocol::JsonSetMember(unit, "num", int32_t{1});
  protocol::JsonArrayAppend(items, {unit});
  protocol::JsonValue params;
  protocol::JsonParse(params, "{}");
  protocol::JsonSetMember(params, "items", items);
  protocol::JsonSetMember(params, "paint_type", paint_type);
  return Send(s, "Paint", "General_paint", handlers::ParamsText(params));
}

// Unlike General_paint, the ingot variant names the stack flatly as item_pos, with no unit count.
int RequestPaintIngotPaint(session::GameSession& s, int32_t item_pos, int32_t paint_type) {
  return Send(s, "Paint", "Ingot_paint",
              handlers::RequestParams({{"item_pos", item_pos}, {"paint_type", paint_type}}));
}

int RequestSkillBookVisit(session::GameSession& s, int32_t item_pos) {
  return Send(s, "Skill_book", "Visit", handlers::RequestParams({{"pos", item_pos}}));
}

int RequestRoleAddTeamCooperateLevel(session::GameSession& s, int32_t team_cooperate_type) {
  return Send(s, "Role", "Add_team_cooperate_level",
              handlers::RequestParams({{"team_cooperate_type", team_cooperate_type}}));
}

int RequestBuddyGetAllTrainBuddies(session::GameSession& s) {
  return Send(s, "Buddy", "Get_all_train_buddies", "{}");
}

// pos, role_id and train_type go out as three flat integers; the sender does not check them.
int RequestBuddyTrain(session::GameSession& s, int32_t pos, int32_t role_id, int32_t train_type) {
  return Send(
      s, "Buddy", "Train",
      handlers::RequestParams({{"pos", pos}, {"role_id", role_id}, {"train_type", train_type}}));
}

int RequestSkillGetAllSkillsInfo(session::GameSession& s) {
  return Send(s, "Skill", "Get_all_skills_info", "{}");
}

// The point count is sent as given; the server decides how many points are actually added.
int RequestSkillAddBaseSkillPoint(session::GameSession& s, int32_t role_id, int32_t point,
                                  int32_t base_skill_type) {
  return Send(s, "Skill", "Add_base_skill_point",
              handlers::RequestParams(
                  {{"role_id", role_id}, {"point", point}, {"base_skill_type", base_skill_type}}));
}

}  // namespace growth
