/*
 * Routes answers of the guild (Group), guild gods (Group_agora) and guild battle (Group_fight)
 * modules into the session. Each switch compares the action text and calls one reader; an action
 * it does not list falls through and changes nothing. A reader either copies fields into
 * session.group, keeps the whole answer in a shared or named slot for a routine waiting on it, or
 * marks the request answered and logs.
 */
#include "handlers/group_handlers.h"

#include "app/log_writer.h"
#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"

namespace handlers {

namespace {

// Prefix of every log line written by this module's readers.
constexpr std::string_view kTag = "[帮派]";

}  // namespace

void HandleGroupResponse(session::GameSession& session, const std::string& action,
                         const protocol::JsonValue& answer) {
  // Exact comparison, so letter case counts; an action that matches none of these returns without
  // touching the session.
  if (action == "Donation") return OnGroupDonation(session, answer);
  if (action == "Get_detailed_info") return OnGroupGetDetailedInfo(session, answer);
  if (action == "Get_donation_list") return OnGroupGetDonationList(session, answer);
  if (action == "Get_study_info") return OnGroupGetStudyInfo(session, answer);
  if (action == "Learn") return OnGroupLearn(session, answer);
}

void HandleGroupAgoraResponse(session::GameSession& session, const std::string& action,
                              const protocol::JsonValue& answer) {
  if (action == "Get_gods_info") return OnGroupAgoraGetGodsInfo(session, answer);
  // Get_level and Incense are known and change nothing.
}

void HandleGroupFightResponse(session::GameSession&, const std::string&,
                              const protocol::JsonValue&) {}

void OnGroupDonation(session::GameSession& session, const protocol::JsonValue& answer) {
  // Logs only when result lies within 1e-7 of 1; any other result is silent, including a missing
  // one, which reads as 0.
  if (ReadTruth(answer, "result", 1)) app::LogLine(session, kTag, "捐献成功");
}

void OnGroupGetDetailedInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  // Every field is overwritten, so a member absent from the answer resets its field to 0 or the
  // empty text instead of keeping the old value.
  session::GroupRecord& g = session.group;
  g.group_id = ReadInt(answer, "group_id");
  g.group_name = ReadText(answer, "group_name");
  g.group_level = ReadInt(answer, "group_level");
  g.group_nickname = ReadText(answer, "group_nickname");
  g.member_level = ReadInt(answer, "member_level");
  g.player_member_type = ReadInt(answer, "player_member_type");
  g.fund = ReadInt(answer, "fund");
  g.warehouse_level = ReadInt(answer, "warehouse_level");
  g.bookhouse_level = ReadInt(answer, "bookhouse_level");
}

void OnGroupGetDonationList(session::GameSession& session, const protocol::JsonValue& answer) {
  // Kept in the first shared slot under the module and action name, where a routine waiting on
  // this request can read it.
  KeepSharedAnswer(session, SharedSlot::kFirst, "Group.Get_donation_list", answer);
}

void OnGroupGetStudyInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  // The answer's reference replaces whatever study_info held before.
  KeepAnswer(session.responses.study_info, answer);
}

void OnGroupLearn(session::GameSession& session, const protocol::JsonValue&) {
  // The answer body is not read: any reply counts as success, sets the answered flag and is
  // logged.
  session.responses.answered = 1;
  app::LogLine(session, kTag, "武学升级成功");
}

void OnGroupAgoraGetGodsInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Group_agora.Get_gods_info", answer);
}

}  // namespace handlers
