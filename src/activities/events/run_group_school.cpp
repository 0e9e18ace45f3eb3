#include "activities/events/run_group_school.h"

#include <array>
#include <string>

#include "activities/events/event_frame.h"
#include "activities/events/group_school_requests.h"
#include "activities/events/walk_to_town_point.h"
#include "app/log_writer.h"
#include "engine/game_data_lookups.h"
#include "engine/town_moves.h"
#include "handlers/group_school_handlers.h"
#include "handlers/handler_busy_guard.h"
#include "handlers/handler_family.h"
#include "platform/event_pump.h"
#include "platform/services.h"
#include "session/settings_access.h"

namespace events {

namespace {

constexpr const char* kTag = "[帮派学院]";
constexpr int32_t kSchoolRoom = -9;
constexpr int kSeats = 32;
constexpr int64_t kAnswerAfterOpen = 305;
constexpr int64_t kClassLength = 1200;
constexpr int kSeatedPauseMs = 60'000;
constexpr int kTurnMs = 1000;

// One class as the routine follows it. Every wait ends with the class: at the end
// limit, at the class-over notification, once the routine has stayed its limit (the
// server's open_time may be anything), or when the session can no longer go on.
struct SchoolClass {
  session::GameSession& s;
  int64_t leave_ms = 0;
  int64_t open = 0;
  int64_t end_limit = 0;
  protocol::JsonValue players;  // the Enter answer's: every seat search reads these

  bool On() const {
    return CanGoOn(s) && s.events.guild_school.ended == 0 && s.timers.server_clock < end_limit &&
           platform::CurrentClock().MonotonicMs() < leave_ms;
  }
  // Waits up to `ms`, or until `done`, while the class is on; whether it still is.
  template <typename Done>
  bool WaitUntil(int ms, Done done) const {
    platform::WaitPumpingUntil(platform::CurrentClock(), ms, [&] { return !On() || done(); });
    return On();
  }
  bool Wait(int ms) const {
    return WaitUntil(ms, [] { return false; });
  }
};

void Log(const session::GameSession& s, const std::string& text) { app::LogLine(s, kTag, text); }

void SearchSeat(SchoolClass& c) {
  const int32_t seat = FirstFreeSeat(c.players);
  if (seat == 0) return;
  Log(c.s, "找第" + std::to_string(seat) + "个位置坐下");
  c.s.responses.answered = 0;
  RequestGroupSchoolSitDown(c.s, seat);
  if (CanGoOn(c.s) && c.s.responses.answered != 0) c.Wait(kSeatedPauseMs);
}

// A question the routine may answer: seated, allowed by the seat's state, and not in
// the hands of the question handler, which answers pushed questions by itself.
bool QuestionOpen(const session::GameSession& s) {
  const session::GuildSchoolBlock& b = s.events.guild_school;
  const bool may =
      b.sit_state == 0 || b.sit_state == 2 || (b.sit_state == 1 && b.delay < s.timers.server_clock);
  return b.seat >= 1 && b.question_id >= 1 && may &&
         !handlers::HandlerHolds(s, handlers::kQuestionAnswerGuard);
}

// The index of the answer text that GroupSchoolQuestionList gives as right; -1 when
// the question has no row or its answer is no text.
int RightAnswer(const session::GuildSchoolBlock& b) {
  const protocol::JsonValue row = engine::GameDataRow("GroupSchoolQuestionList", b.question_id);
  const protocol::JsonValue right = protocol::JsonArrayElement(row, 4);
  if (protocol::JsonGetType(right) != protocol::kJsonString) return -1;
  const std::string text = protocol::JsonAsText(right);
  const std::array<const std::string*, 4> answers = {&b.answer_a, &b.answer_b, &b.answer_c,
                                                     &b.answer_d};
  for (int i = 0; i < 4; ++i) {
    if (*answers[i] == text) return i;
  }
  return -1;
}

void AnswerOpenQuestion(SchoolClass& c) {
  session::GuildSchoolBlock& b = c.s.events.guild_school;
  if (!QuestionOpen(c.s)) return;
  const int32_t id = b.question_id;
  const int delay = session::SettingIndex(c.s.settings, "帮派学院延时");
  if (delay > 0) {
    if (!c.Wait(delay * 1000)) return;
    // Meanwhile the handler may have taken it up or answered it, or a new one came.
    if (!QuestionOpen(c.s) || b.question_id != id) return;
  }
  int index = RightAnswer(b);
  if (index < 0) {
    Log(c.s, "未找到ID=" + std::to_string(id) + "答案,回答A");
    index = 0;
  }
  b.chosen_answer = index;
  handlers::RequestGroupSchoolAnswer(c.s, index);
}

// Takes the class over from the Enter answer; false when it held none.
bool TakeOver(SchoolClass& c) {
  const protocol::JsonValue answer = c.s.responses.shared_answer;
  if (!protocol::JsonHasMember(answer, "end_time")) return false;
  session::GuildSchoolBlock& b = c.s.events.guild_school;
  b.ended = 0;
  b.chosen_answer = -1;
  b.sit_state = -1;
  b.question_index = handlers::ReadInt(answer, "question_index");
  b.question_id = handlers::ReadInt(answer, "question_id");
  b.answer_a = handlers::ReadText(answer, "answer_a");
  b.answer_b = handlers::ReadText(answer, "answer_b");
  b.answer_c = handlers::ReadText(answer, "answer_c");
  b.answer_d = handlers::ReadText(answer, "answer_d");
  c.open = handlers::ReadInt64(answer, "open_time");
  c.end_limit = c.open + kClassLength;
  c.players = protocol::JsonGetMember(answer, "players");
  return true;
}

// The answer loop; false when the session can no longer go on.
bool FollowClass(SchoolClass& c) {
  session::GuildSchoolBlock& b = c.s.events.guild_school;
  if (b.seat == 0) SearchSeat(c);
  while (c.On()) {
    const int64_t answer_from = c.open + kAnswerAfterOpen;
    if (!c.WaitUntil(static_cast<int>(kGroupSchoolStayLimitMs),
                     [&] { return c.s.timers.server_clock >= answer_from; })) {
      break;
    }
    if (b.seat == 0) SearchSeat(c);
    if (!c.On()) break;
    AnswerOpenQuestion(c);
    c.Wait(kTurnMs);
  }
  return CanGoOn(c.s);
}

}  // namespace

int32_t FirstFreeSeat(const protocol::JsonValue& players) {
  const int n = protocol::JsonArrayLength(players);
  for (int32_t seat = 1; seat <= kSeats; ++seat) {
    bool taken = false;
    for (int i = 0; i < n && !taken; ++i) {
      taken = handlers::NumbersEqual(
          handlers::ReadReal(protocol::JsonArrayElement(players, i), "pos"), seat);
    }
    if (!taken) return seat;
  }
  return 0;
}

void RunGroupSchool(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  session::GuildSchoolBlock& b = s.events.guild_school;
  // No FuncList row and no schedule: the school's own notifications open it.
  if (s.group.group_id == 0) return;
  if (s.state != 3) return;
  if (!session::SettingBool(s.settings, "自动帮派学院")) return;
  if (b.window != 0) return;

  Log(s, "进入课堂");
  SchoolClass c{s, platform::CurrentClock().MonotonicMs() + kGroupSchoolStayLimitMs};
  // Entering the room makes it the player's town: the town to go back to is kept.
  const int32_t town = s.player.town_id;
  engine::RequestTownLeave(s);
  if (!CanGoOn(s)) return;
  engine::RequestTownEnter(s, kSchoolRoom);
  if (!CanGoOn(s)) return;
  protocol::JsonParse(s.responses.shared_answer, "{}");
  RequestGroupSchoolEnter(s);
  if (!CanGoOn(s)) return;
  if (TakeOver(c) && !FollowClass(c)) return;

  Log(s, "退出课堂");
  b.window = -1;
  b.seat = 0;
  engine::RequestTownLeave(s);
  if (!CanGoOn(s)) return;
  engine::RequestTownEnter(s, town);
  if (CanGoOn(s)) WalkToTownPoint(s, town);
}

}  // namespace events
