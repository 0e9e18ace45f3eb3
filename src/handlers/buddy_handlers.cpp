/*
 * Handles Buddy answers. Assist, swap and form updates raise answered and log success, while
 * tactic switches only log. The formation and training-buddy answers are kept in their own session
 * slots, and the train answer goes into the first shared slot. Buddy change notices update the
 * matching entry of the session's role list.
 */
#include "handlers/buddy_handlers.h"

#include "app/log_writer.h"
#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"

namespace handlers {

namespace {

constexpr const char* kTag = "[布阵]";

}  // namespace

void HandleBuddyResponse(session::GameSession& session, const std::string& action,
                         const protocol::JsonValue& answer) {
  if (action == "Assists_change") return OnBuddyAssistsChange(session, answer);
  if (action == "Choose_support_tactical") return OnBuddyChooseSupportTactical(session, answer);
  if (action == "Choose_tactical") return OnBuddyChooseTactical(session, answer);
  if (action == "Form_info") return OnBuddyFormInfo(session, answer);
  if (action == "Get_all_train_buddies") return OnBuddyGetAllTrainBuddies(session, answer);
  if (action == "Notify_buddy_change") return OnBuddyNotifyBuddyChange(session, answer);
  if (action == "Swap_form") return OnBuddySwapForm(session, answer);
  if (action == "Train") return OnBuddyTrain(session, answer);
  if (action == "Up_form") return OnBuddyUpForm(session, answer);
}

void OnBuddyAssistsChange(session::GameSession& session, const protocol::JsonValue&) {
  // The answer's content is not checked, so any answer logs success.
  session.responses.answered = 1;
  app::LogLine(session, kTag, "助阵更换成功");
}

// The tactic answers leave `answered` alone: the formation check does not wait on them.
void OnBuddyChooseSupportTactical(session::GameSession& session, const protocol::JsonValue&) {
  app::LogLine(session, kTag, "支援战术切换成功");
}

void OnBuddyChooseTactical(session::GameSession& session, const protocol::JsonValue&) {
  app::LogLine(session, kTag, "战术切换成功");
}

void OnBuddyFormInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  // fight_num becomes the player's fight power before the whole answer is kept.
  session.player.fight_power = ReadInt(answer, "fight_num");
  KeepAnswer(session.responses.formation_info, answer);
}

void OnBuddyGetAllTrainBuddies(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepAnswer(session.responses.train_buddies, answer);
}

void OnBuddyNotifyBuddyChange(session::GameSession& session, const protocol::JsonValue& answer) {
  // The role id is read as a real and compared through NumbersEqual against each role's id.
  const double role_id = ReadReal(answer, "role_id");
  for (session::RoleEntry& role : session.roles) {
    // Only the first role with a matching id is updated; no match changes nothing, and no role is
    // added.
    if (!NumbersEqual(role.role_id, role_id)) continue;
    role.level = ReadInt(answer, "level");
    role.is_in_team = ReadInt(answer, "is_in_team");
    return;
  }
}

void OnBuddySwapForm(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
  app::LogLine(session, kTag, "移位成功");
}

void OnBuddyTrain(session::GameSession& session, const protocol::JsonValue& answer) {
  // Shares the first slot with other modules' answers such as Arena's and Awake's, so
  // KeepSharedAnswer decides whether this answer may replace the one held.
  KeepSharedAnswer(session, SharedSlot::kFirst, "Buddy.Train", answer);
}

void OnBuddyUpForm(session::GameSession& session, const protocol::JsonValue&) {
  // Like the assist and swap answers, any answer counts as success.
  session.responses.answered = 1;
  app::LogLine(session, kTag, "更新成功");
}

}  // namespace handlers
