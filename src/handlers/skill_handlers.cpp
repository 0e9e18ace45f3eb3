/*
 * Routes skill answers. The info answer stores the skill points and keeps the whole answer. Adding
 * a base point logs success and raises answered.
 */
#include "handlers/skill_handlers.h"

#include "app/log_writer.h"
#include "handlers/handler_family.h"

namespace handlers {

void HandleSkillResponse(session::GameSession& session, const std::string& action,
                         const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Get_all_skills_info", OnSkillGetAllSkillsInfo},
      {"Add_base_skill_point", OnSkillAddBaseSkillPoint},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnSkillGetAllSkillsInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  session.player.skill_point = ReadInt(answer, "skill_point");
  KeepAnswer(session.responses.skills_info, answer);
}

void OnSkillAddBaseSkillPoint(session::GameSession& session, const protocol::JsonValue&) {
  // The log line is written first, then the waiting request is released.
  app::LogLine(session, "[技能]", "升级成功");
  session.responses.answered = 1;
}

}  // namespace handlers
