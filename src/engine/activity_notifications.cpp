/*
 * Handles the server's three timed-event notifications, chosen by activity type. A remind sets
 * each listed event's window and counters in the session. A start opens the window and may trigger
 * follow-up work, and an end closes the window. Switch statements map type numbers to event
 * blocks, while RemindName and StartEndName give the names used in the log. Start and end rebuild
 * the activity schedule after every notification, whatever the type. A peak-duel start hands its
 * routine to RunOutsideBattle, so it waits while a battle is running.
 */
#include "engine/activity_notifications.h"

#include <string>

#include "app/log_writer.h"
#include "engine/battle_queue.h"
#include "engine/event_schedule.h"
#include "engine/second_tick.h"
#include "link/keep_alive.h"
#include "link/send_and_wait.h"

namespace engine {

namespace {

// Prefix of every log line written here except the camp result.
constexpr const char* kTag = "[定时活动]";

// Seconds given to a reminded event that has not begun, whatever its distance.
constexpr int32_t kRemindCountdown = 310;

// Several types share a name; e.g. 4, 7 and 8 all read 跨服巅峰. The result is null for any unlisted
// type, but OnActivityRemind calls this only for types that ApplyRemind accepts, and all of those
// have a name.
const char* RemindName(int type) {
  switch (type) {
    case 0:
      return "多人关卡";
    case 1:
      return "跨服双龙决";
    case 2:
      return "剑气之争";
    case 3:
      return "华山论剑";
    case 4:
      return "跨服巅峰";
    case 5:
      return "帮派战";
    case 6:
      return "守护圣地";
    case 7:
      return "跨服巅峰";
    case 8:
      return "跨服巅峰";
    case 9:
      return "跨服战场";
    case 10:
      return "跨服双龙决";
    case 11:
      return "兔帮踢馆";
    case 12:
      return "与谁争锋";
    case 13:
      return "帮派激战";
    case 14:
      return "帮派激战预测";
    case 17:
      return "天下无双";
    case 18:
      return "采金热";
    default:
      return nullptr;
  }
}

// The name at the start and at the end; null for the types that only rebuild.
const char* StartEndName(int type, bool start) {
  // Type 4 logs as 巅峰对决 at start and 跨服巅峰 at end. Type 14 gets null, so it is never logged at
  // start or end.
  switch (type) {
    case 1:
      return "双龙决";
    case 4:
      return start ? "巅峰对决" : "跨服巅峰";
    case 7:
      return "跨服巅峰选拔赛";
    case 8:
      return "跨服巅峰对决";
    case 11:
      return "兔子踢馆";
    case 14:
      return nullptr;
    default:
      return RemindName(type);
  }
}

// Cuts a running countdown to 3 seconds and leaves one at 0 or below as it is.
void ShortenPass(session::GameSession& s) {
  if (s.timers.pass_countdown > 0) s.timers.pass_countdown = 3;
}

// Serves both variants 1 and 10; variant records which one it was.
void ResetTwinDragons(session::GameSession& s, int type, int32_t countdown) {
  auto& block = s.events.twin_dragons;
  block.variant = type;
  block.window = countdown;
  block.remain_times = 10;
  block.blacklist.clear();
}

// Applies a remind row; false for a type the table does not name.
bool ApplyRemind(session::GameSession& s, int type, int32_t c, const protocol::JsonValue& answer) {
  // Windows receive the countdown c, which is 0 or 310. Camp, peak duel and guild battle ignore it
  // and set fixed values instead.
  auto& e = s.events;
  switch (type) {
    case 0:
      e.multi_mission.window = c;
      e.multi_mission.remain_times = 4;
      break;
    case 1:
    case 10:
      ResetTwinDragons(s, type, c);
      break;
    case 2:
      e.camp.window = 0;
      // Read from the whole answer, not from the row, so every camp row in one answer gets the
      // same side.
      e.camp.camp_side = protocol::JsonMemberInt(answer, "camp_side");
      e.camp.stage = 1;
      break;
    case 3:
      e.sword_tournament.remain_times = 10;
      e.sword_tournament.window = c;
      break;
    case 4:
    case 7:
    case 8:
      e.peak_duel.window = 0;
      e.peak_duel.variant = type;
      break;
    case 5:
      e.guild_fight.window = c;
      break;
    case 6:
      e.holy_land.window = c;
      break;
    case 9:
      e.ice_fire.window = c;
      break;
    case 11:
      e.rabbit_invasion.window = c;
      // Sends the join query and waits for it inside this handler, before the remaining rows are
      // applied.
      RequestRabbitInvadeCouldJoin(s);
      break;
    case 12:
      e.championship.window = c;
      break;
    case 13:
      e.guild_battle.window = -1;
      break;
    case 14:
      break;
    case 17:
      e.cross_contest.window = c;
      break;
    case 18:
      e.panning.window = c;
      e.panning.wear = 1;
      break;
    default:
      return false;
  }
  return true;
}

}  // namespace

int RequestRabbitInvadeCouldJoin(session::GameSession& session) {
  return protocol::SendRequestAndWait(session, "Rabbit_invade", "Group_could_join", "{}");
}

void OnActivityRemind(session::GameSession& s, const protocol::JsonValue& answer) {
  // Resynced first, so the comparison below uses a current server clock.
  protocol::ResyncServerClock(s);
  const protocol::JsonValue reminds = protocol::JsonGetMember(answer, "reminds");
  const int n = protocol::JsonArrayLength(reminds);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue entry = protocol::JsonArrayElement(reminds, i);
    const int type = protocol::JsonMemberInt(entry, "activity_type");
    const int64_t time = protocol::JsonMemberInt64(entry, "time");
    // A time before the clock means the event is under way: countdown 0. Any time equal or later
    // gets 310 s; e.g. clock + 3600 still logs as 310 seconds away.
    const int32_t c = time < s.timers.server_clock ? 0 : kRemindCountdown;
    const bool known = ApplyRemind(s, type, c, answer);
    // An unknown type is still logged, with an empty name.
    const std::string name = known ? std::string("【") + RemindName(type) + "】" : std::string();
    app::LogLine(s, kTag, name + (c > 0 ? ConvertClockText(c) + "后开始" : "已经开始了"));
  }
}

void OnActivityStart(session::GameSession& s, const protocol::JsonValue& answer) {
  const int type = protocol::JsonMemberInt(answer, "activity_type");
  auto& e = s.events;
  const char* name = StartEndName(type, true);
  bool shorten = false;
  bool known = true;
  switch (type) {
    case 0:
      e.multi_mission.window = 0;
      e.multi_mission.remain_times = 4;
      break;
    case 1:
    case 10:
      ResetTwinDragons(s, type, 0);
      break;
    case 2:
      e.camp.window = 0;
      e.camp.camp_side = -1;
      e.camp.stage = 1;
      shorten = true;
      break;
    case 3:
      e.sword_tournament.remain_times = 10;
      e.sword_tournament.window = 0;
      break;
    case 4:
    case 7:
    case 8:
      e.peak_duel.window = 0;
      e.peak_duel.variant = type;
      break;
    case 5:
      e.guild_fight.window = 0;
      break;
    case 6:
      e.holy_land.window = 0;
      e.holy_land.revival_cd = 180;
      shorten = true;
      break;
    case 9:
      e.ice_fire.window = 0;
      shorten = true;
      break;
    case 11:
      e.rabbit_invasion.window = 0;
      shorten = true;
      break;
    case 12:
      e.championship.window = 0;
      break;
    case 13:
      e.guild_battle.window = -1;
      break;
    case 17:
      e.cross_contest.window = -1;
      break;
    case 18:
      e.panning.window = -1;
      e.panning.wear = 1;
      break;
    default:
      known = false;
      break;
  }
  // Logging and follow-up work happen only for types the switch names. Type 14 and unknown types
  // fall to default and only rebuild the schedule.
  if (known && name) {
    app::LogLine(s, kTag, std::string("【") + name + "】活动开始了");
    if (shorten) ShortenPass(s);
    if (type == 11) RequestRabbitInvadeCouldJoin(s);
    if (type == 4 || type == 7 || type == 8) {
      // An empty routine slot makes this do nothing.
      RunOutsideBattle(s, InstalledEventRoutines().peak_duel);
    }
  }
  // Runs for every type, unknown ones included.
  RebuildActivitySchedule(s);
}

void OnActivityEnd(session::GameSession& s, const protocol::JsonValue& answer) {
  const int type = protocol::JsonMemberInt(answer, "activity_type");
  auto& e = s.events;
  const char* name = StartEndName(type, false);
  bool known = true;
  switch (type) {
    case 0:
      e.multi_mission.window = -1;
      break;
    case 1:
    case 10:
      e.twin_dragons.window = -1;
      e.twin_dragons.blacklist.clear();
      break;
    case 2:
      e.camp.window = -1;
      e.camp.camp_side = -1;
      e.camp.stage = 0;
      // A nonzero camp_win_side logs 气宗 as winner, and zero logs 剑宗.
      app::LogLine(s, "[剑气之争]",
                   protocol::JsonMemberInt(answer, "camp_win_side") != 0 ? "气宗胜利" : "剑宗胜利");
      break;
    case 3:
      e.sword_tournament.window = -1;
      e.sword_tournament.remain_times = 0;
      break;
    case 4:
    case 7:
    case 8:
      e.peak_duel.window = -1;
      e.peak_duel.variant = 0;
      break;
    case 5:
      e.guild_fight.window = -1;
      break;
    case 6:
      e.holy_land.window = -1;
      // Enemies are reset to an empty JSON array.
      protocol::JsonParse(e.holy_land.enemies, "[]");
      break;
    case 9:
      e.ice_fire.window = -1;
      break;
    case 11:
      e.rabbit_invasion.window = -1;
      break;
    case 12:
      e.championship.window = -1;
      break;
    case 13:
      e.guild_battle.window = -1;
      break;
    case 17:
      e.cross_contest.window = -1;
      break;
    case 18:
      e.panning.window = -1;
      e.panning.wear = 0;
      break;
    default:
      known = false;
      break;
  }
  if (known && name) app::LogLine(s, kTag, std::string("【") + name + "】活动结束了");
  RebuildActivitySchedule(s);
}

}  // namespace engine
