#pragma once

#include <string>
#include <string_view>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// The busy guard under which a pushed question is answered, its pause included.
inline constexpr std::string_view kQuestionAnswerGuard = "Group_school.Notify_question_info";

// The guild school's switch: the class's state and the automatic quiz.
void HandleGroupSchoolResponse(session::GameSession& session, const std::string& action,
                               const protocol::JsonValue& answer);

void OnGroupSchoolAnswer(session::GameSession& session, const protocol::JsonValue& answer);
void OnGroupSchoolEnter(session::GameSession& session, const protocol::JsonValue& answer);
void OnGroupSchoolNotifyEnd(session::GameSession& session, const protocol::JsonValue& answer);
void OnGroupSchoolNotifyPlayerSit(session::GameSession& session, const protocol::JsonValue& answer);
void OnGroupSchoolNotifyQuestionInfo(session::GameSession& session,
                                     const protocol::JsonValue& answer);
void OnGroupSchoolNotifySchoolOpen(session::GameSession& session,
                                   const protocol::JsonValue& answer);
void OnGroupSchoolNotifyTogetherAnswerInfo(session::GameSession& session,
                                           const protocol::JsonValue& answer);
void OnGroupSchoolSitDown(session::GameSession& session, const protocol::JsonValue& answer);

// Sends Group_school.Answer; 1 when it went out and its wait ended, 0 when refused.
int RequestGroupSchoolAnswer(session::GameSession& session, int answer_index);

}  // namespace handlers
