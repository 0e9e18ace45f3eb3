/*
 * Follows the guild school class and answers its quiz automatically. Pushed notices (school open,
 * player sit, together answer info, end) update session.events.guild_school. A pushed question is
 * copied into that block. When the player has a seat, the automatic setting is on and sit_state is
 * not 1, an AnswerQuestion job runs under the kQuestionAnswerGuard busy guard, so questions
 * arriving during its pause queue behind it, at most 16. AnswerQuestion logs the question, pauses
 * while events keep running, finds the right text in the game data and sends the matching option's
 * index. The Answer reply is then compared with the stored choice.
 */
#include "handlers/group_school_handlers.h"

#include <array>

#include "app/log_writer.h"
#include "engine/second_tick.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_busy_guard.h"
#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"
#include "link/send_and_wait.h"
#include "platform/event_pump.h"
#include "session/settings_access.h"

namespace handlers {

namespace {

constexpr std::string_view kTag = "[帮派学院]";
// Questions kept while one is being answered; a class asks far fewer.
constexpr size_t kMaxPendingQuestions = 16;

void Log(const session::GameSession& session, std::string_view text) {
  app::LogLine(session, kTag, text);
}

// What answering one question needs, copied before the wait so that a later
// question arriving during it cannot change what this one is compared with.
struct Question {
  // Copied from the guild_school block when the question arrives; answers[0] to answers[3] line up
  // with the letters A to D.
  int32_t index = 0;
  int32_t id = 0;
  std::array<std::string, 4> answers;
};

// Runs inside the busy guard, so the pause below holds later questions back instead of nesting
// them.
void AnswerQuestion(session::GameSession& session, const Question& q) {
  Log(session,
      "第" + std::to_string(q.index) + "题：" + GameDataText("GroupSchoolQuestionList", q.id, 3));
  static const char* const kLetters[] = {"A", "B", "C", "D"};
  for (int i = 0; i < 4; ++i) Log(session, std::string(kLetters[i]) + "、" + q.answers[i]);
  // The first ten questions wait 5.5 s. From question 11 on, the wait is the setting's index in
  // seconds, so index 3 waits 3000 ms, and an index of 0 or less waits 500 ms.
  int wait_ms = 5500;
  if (q.index > 10) {
    const int delay = session::SettingIndex(session.settings, "帮派学院延时");
    wait_ms = delay > 0 ? delay * 1000 : 500;
  }
  // Events are handled during the pause, so new pushes may overwrite the guild_school block; q
  // keeps the copy this answer is built from.
  platform::WaitPumpingEvents(wait_ms);
  // Column 4 of the question's game-data row holds the right answer's text; column 3 is the
  // question text logged above.
  const protocol::JsonValue row = GameDataRow("GroupSchoolQuestionList", q.id);
  const protocol::JsonValue right = protocol::JsonArrayElement(row, 4);
  // Only a text can be compared; a missing row or another kind finds nothing.
  const bool is_text = protocol::JsonGetType(right) == protocol::kJsonString;
  const std::string right_text = is_text ? protocol::JsonAsText(right) : std::string();
  // Byte-exact comparison of the copied option texts; the first match wins, so identical options
  // resolve to the earliest letter.
  for (int i = 0; i < 4 && is_text; ++i) {
    if (q.answers[i] != right_text) continue;
    Log(session, std::string("答题：") + kLetters[i]);
    // Stored before sending, so the Answer reply, which can arrive during the send's wait, is
    // compared against this choice.
    session.events.guild_school.chosen_answer = i;
    RequestGroupSchoolAnswer(session, i);
    return;
  }
  // Reached when no option matched or the row held no text there; nothing is sent.
  Log(session, "未找到ID=" + std::to_string(q.id) + "答案");
}

// Overwrites all six fields, so missing members become 0 or the empty text.
void StoreQuestionWords(session::GameSession& session, const protocol::JsonValue& answer) {
  session::GuildSchoolBlock& b = session.events.guild_school;
  b.question_index = ReadInt(answer, "question_index");
  b.question_id = ReadInt(answer, "question_id");
  b.answer_a = ReadText(answer, "answer_a");
  b.answer_b = ReadText(answer, "answer_b");
  b.answer_c = ReadText(answer, "answer_c");
  b.answer_d = ReadText(answer, "answer_d");
}

}  // namespace

void HandleGroupSchoolResponse(session::GameSession& session, const std::string& action,
                               const protocol::JsonValue& answer) {
  // Looked up by exact action name. Notify_rob_answer_info is listed only so it counts as known;
  // an unlisted action is ignored.
  static const ActionEntry kTable[] = {
      {"Answer", OnGroupSchoolAnswer},
      {"Enter", OnGroupSchoolEnter},
      {"Notify_end", OnGroupSchoolNotifyEnd},
      {"Notify_player_sit", OnGroupSchoolNotifyPlayerSit},
      {"Notify_question_info", OnGroupSchoolNotifyQuestionInfo},
      {"Notify_rob_answer_info", IgnoreAnswer},
      {"Notify_school_open", OnGroupSchoolNotifySchoolOpen},
      {"Notify_together_answer_info", OnGroupSchoolNotifyTogetherAnswerInfo},
      {"Sit_down", OnGroupSchoolSitDown},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnGroupSchoolAnswer(session::GameSession& session, const protocol::JsonValue& answer) {
  session::GuildSchoolBlock& b = session.events.guild_school;
  const int32_t result = ReadInt(answer, "result");
  switch (result) {
    case 0:
      // Right or wrong, the question is finished, and question_id 0 records that.
      b.question_id = 0;
      // key_index is compared with the index AnswerQuestion stored, within 1e-7: a reply of 2.0
      // after choosing 2 logs as correct.
      Log(session,
          NumbersEqual(ReadReal(answer, "key_index"), b.chosen_answer) ? "回答正确" : "回答错误");
      return;
    // Results 1 and 2 leave question_id set; every other result clears it.
    case 1:
      return Log(session, "回答失败,准备时间，不可答题");
    case 2:
      return Log(session, "回答失败,当前不能答题,您处于眩晕状态，思维迟钝");
    case 3:
      b.question_id = 0;
      return Log(session, "回答失败,您已回答过该题目");
    case 4:
      b.question_id = 0;
      return Log(session, "回答失败,该题目已被抢答");
    default:
      b.question_id = 0;
      return Log(session, "回答失败" + std::to_string(result));
  }
}

void OnGroupSchoolEnter(session::GameSession& session, const protocol::JsonValue& answer) {
  // Enter's answer is both kept whole for a waiting routine and read into the question fields.
  KeepSharedAnswer(session, SharedSlot::kFirst, "Group_school.Enter", answer);
  StoreQuestionWords(session, answer);
}

void OnGroupSchoolNotifyEnd(session::GameSession& session, const protocol::JsonValue&) {
  // Only sets the flag; OnGroupSchoolNotifyQuestionInfo clears it when the player has no seat.
  session.events.guild_school.ended = 1;
}

void OnGroupSchoolNotifyPlayerSit(session::GameSession& session,
                                  const protocol::JsonValue& answer) {
  // Pushes about other players are ignored; pid is compared as a full 64-bit id.
  if (!IsOwnId(session, answer, "pid")) return;
  session::GuildSchoolBlock& b = session.events.guild_school;
  b.sit_state = ReadInt(answer, "state");
  b.delay = ReadInt(answer, "delay");
  b.seat = ReadInt(answer, "pos");
}

void OnGroupSchoolNotifyQuestionInfo(session::GameSession& session,
                                     const protocol::JsonValue& answer) {
  // A pushed question never touches a shared slot: a routine may be waiting on one.
  StoreQuestionWords(session, answer);
  session::GuildSchoolBlock& b = session.events.guild_school;
  // Seat 0 means the player is not seated: the class window and end flag are reset, and no answer
  // is tried.
  if (b.seat == 0) {
    b.window = 0;
    b.ended = 0;
    return;
  }
  // The question words stay stored even when answering is skipped here.
  if (!session::SettingBool(session.settings, "自动帮派学院") || b.sit_state == 1) return;
  // Copied out so the pause inside AnswerQuestion cannot pick up a later question's words.
  Question q{b.question_index, b.question_id, {b.answer_a, b.answer_b, b.answer_c, b.answer_d}};
  // If an answer is already running or queued, this question waits its turn; once 16 are kept,
  // further ones are dropped.
  RunUnlessBusy(
      session, kQuestionAnswerGuard,
      [q = std::move(q)](session::GameSession& s) { AnswerQuestion(s, q); }, kMaxPendingQuestions);
}

void OnGroupSchoolNotifySchoolOpen(session::GameSession& session,
                                   const protocol::JsonValue& answer) {
  session::GuildSchoolBlock& b = session.events.guild_school;
  // Seconds from the server clock to open_time: open_time 1000 with the clock at 940 gives 60.
  b.window = Countdown(session, ReadReal(answer, "open_time"));
  // An open_time already past gives a negative count, which is clamped to 0 and logged with
  // different text.
  if (b.window < 0) {
    b.window = 0;
    return Log(session, "课堂马上开课了");
  }
  Log(session, "课堂" + engine::ConvertClockText(static_cast<long long>(b.window)) + "后开课");
}

void OnGroupSchoolNotifyTogetherAnswerInfo(session::GameSession& session,
                                           const protocol::JsonValue& answer) {
  // Stops at the first entry carrying the player's own pid; later entries are not read.
  const protocol::JsonValue info = protocol::JsonGetMember(answer, "answer_info");
  const int n = protocol::JsonArrayLength(info);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue entry = protocol::JsonArrayElement(info, i);
    if (!IsOwnId(session, entry, "pid")) continue;
    session.events.guild_school.sit_state = ReadInt(entry, "state");
    session.events.guild_school.delay = ReadInt(entry, "delay");
    return;
  }
}

void OnGroupSchoolSitDown(session::GameSession& session, const protocol::JsonValue& answer) {
  const protocol::JsonValue result = protocol::JsonGetMember(answer, "result");
  // The result is matched against named protocol constants, as a number or as text, whichever both
  // sides are.
  if (StatusIs(result, "Group.SIT_SUCCESS")) {
    session.responses.answered = 1;
    return Log(session, "坐下成功");
  }
  if (StatusIs(result, "Group.SIT_FAIL_NO_SCHOOL")) return Log(session, "坐下失败,答题活动未开启");
  if (StatusIs(result, "Group.SIT_FAIL_HAVE_PLAYER")) {
    return Log(session, "坐下失败,该位置已有玩家入座");
  }
  if (StatusIs(result, "Group.SIT_FAIL_TOO_MUCH")) {
    Log(session, "坐下失败,本周只能参加两次活动");
    // A window of -1 records the weekly limit; a later Notify_school_open sets it again.
    session.events.guild_school.window = -1;
    return;
  }
  // Any other result is logged with its value read as an integer.
  Log(session, "坐下失败" + std::to_string(ReadInt(answer, "result")));
}

int RequestGroupSchoolAnswer(session::GameSession& session, int answer_index) {
  // Passes SendRequestAndWait's value back unchanged, unlike the Send helper of the growth
  // requests.
  return protocol::SendRequestAndWait(session, "Group_school", "Answer",
                                      RequestParams({{"answer_index", answer_index}}));
}

}  // namespace handlers
