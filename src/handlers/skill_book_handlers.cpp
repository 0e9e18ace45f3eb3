/*
 * Handles the single skill-book visit answer. It raises answered and logs the page counts it
 * received.
 */
#include "handlers/skill_book_handlers.h"

#include "app/log_writer.h"
#include "handlers/handler_family.h"

namespace handlers {

void HandleSkillBookResponse(session::GameSession& session, const std::string& action,
                             const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Visit", OnSkillBookVisit},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnSkillBookVisit(session::GameSession& session, const protocol::JsonValue& answer) {
  session.responses.answered = 1;
  const int32_t pages = ReadInt(answer, "page_num");
  const int32_t gold_pages = ReadInt(answer, "gold_page_num");
  std::string text;
  // Each count is added to the line only when positive. For example, 3 pages and 0 gold pages log
  // only the first part, and two zeros log empty text.
  if (pages > 0) text = "获得秘籍残页：" + std::to_string(pages);
  if (gold_pages > 0) text += ";获得金色残页：" + std::to_string(gold_pages);
  app::LogLine(session, "[英雄帖拜访]", text);
}

}  // namespace handlers
