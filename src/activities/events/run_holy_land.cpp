#include "activities/events/run_holy_land.h"

#include <random>
#include <string>
#include <vector>

#include "activities/events/event_frame.h"
#include "activities/events/holy_land_boss.h"
#include "activities/events/holy_land_debug_file.h"
#include "activities/events/holy_land_opening.h"
#include "activities/events/holy_land_requests.h"
#include "activities/events/shared_requests.h"
#include "activities/events/walk_in_steps.h"
#include "activities/events/walk_to_town_point.h"
#include "app/log_writer.h"
#include "engine/battle_runner.h"
#include "engine/formation.h"
#include "engine/game_data_lookups.h"
#include "engine/town_moves.h"
#include "handlers/handler_family.h"
#include "handlers/holy_land_handlers.h"
#include "handlers/practice_requests.h"
#include "link/batch.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "session/settings_access.h"

namespace events {

namespace {

constexpr const char* kTag = "[守护圣地]";
constexpr int kKind = 6;
constexpr int32_t kMailPage = 6;
constexpr int32_t kMailFirstId = 85;
constexpr int32_t kMailLastId = 89;
constexpr int32_t kMailWithinSeconds = 36000;
constexpr int kActiveWaitSteps = 900;
constexpr int kActiveStepMs = 100;
constexpr int32_t kRevivalCap = 50;
// The revival wait ends at the latest a little after the capped cool-down, even when
// a notification raises it meanwhile.
constexpr int kRevivalWaitSteps = 2 * (kRevivalCap + 10);
constexpr int kRevivalStepMs = 500;
constexpr int kStartWaitSteps = 500;
constexpr int kStartStepMs = 100;
constexpr int32_t kRetryOffset = 5;
constexpr int32_t kShortCoolDown = 3;
constexpr int32_t kDefendersWon = 2;

void Log(const session::GameSession& s, const std::string& text) { app::LogLine(s, kTag, text); }

// Whether a holy-land mail of the last ten hours shows the character fought at an
// earlier opening: the pages of the mail total, up to the first mail not newer than
// that. Only a pushed Mail.Get_unread_list sets the total, so this usually asks
// nothing. A page without mails ends the look as well.
bool FoughtEarlier(session::GameSession& s) {
  const int32_t total = s.counters.mail_total;
  const int32_t pages = total > 0 ? (total + kMailPage - 1) / kMailPage : 0;
  const double newer_than = static_cast<double>(s.timers.server_clock) - kMailWithinSeconds;
  for (int32_t page = 0; page < pages; ++page) {
    protocol::JsonParse(s.responses.shared_answer, "{}");
    RequestMailGetList(s, page * kMailPage);
    if (!CanGoOn(s)) return false;
    const protocol::JsonValue mails = protocol::JsonGetMember(s.responses.shared_answer, "mails");
    const int n = protocol::JsonArrayLength(mails);
    if (n == 0) return false;
    for (int i = 0; i < n; ++i) {
      const protocol::JsonValue mail = protocol::JsonArrayElement(mails, i);
      if (protocol::JsonMemberDouble(mail, "send_time") - newer_than <= 1e-7) return false;
      const int32_t id = protocol::JsonMemberInt(mail, "mail_id");
      if (id >= kMailFirstId && id <= kMailLastId) return true;
    }
  }
  return false;
}

// The attack: Town.Move next to the boss and Holy_land.Start_battle in one frame.
void SendAttack(session::GameSession& s, HolyLandPoint from, HolyLandPoint to, int32_t index) {
  std::vector<protocol::BatchItem> batch;
  batch.push_back(protocol::MakeBatchItem(
      "Town", "Move",
      handlers::RequestParams(
          {{"from_x", from.x}, {"from_y", from.y}, {"to_x", to.x}, {"to_y", to.y}})));
  batch.push_back(protocol::MakeBatchItem("Holy_land", "Start_battle",
                                          handlers::RequestParams({{"enemy_index", index}})));
  protocol::SendBatchAndWait(s, batch, "Holy_land.Start_battle", 5, true, 0);
}

void LogBossHealth(const session::GameSession& s) {
  const protocol::JsonValue& enemies = s.events.holy_land.enemies;
  for (int i = 0, n = protocol::JsonArrayLength(enemies); i < n; ++i) {
    const protocol::JsonValue enemy = protocol::JsonArrayElement(enemies, i);
    Log(s, handlers::HolyLandEnemyName(protocol::JsonMemberInt(enemy, "index")) +
               "的HP:" + protocol::JsonMemberText(enemy, "health"));
  }
}

bool Entered(const session::GameSession& s) { return s.events.holy_land.enemy_level != -1; }

bool BossesStand(const session::GameSession& s) {
  return protocol::JsonArrayLength(s.events.holy_land.enemies) >= 1;
}

enum class Attempt { kGoOn, kLeave, kEnd };

struct AttackLoop {
  session::GameSession& s;
  int battles = 0;
  int failures = 0;
  HolyLandPoint last_target;
  std::mt19937 random{static_cast<uint32_t>(platform::CurrentClock().UnixMilliseconds())};
  // A server that keeps refusing to start a fight is left when the opening ends.
  EventWindowWatch window{kKind};

  bool Goes() {
    return battles < kHolyLandMaxBattles && BossesStand(s) && s.state == 3 &&
           window.Open(s, s.events.holy_land.window);
  }

  void Unanswered() {
    ++failures;
    Log(s, "挑战发起失败1");
  }

  Attempt Next();
};

Attempt AttackLoop::Next() {
  session::HolyLandBlock& b = s.events.holy_land;
  // Lost and logged in again meanwhile: the new link is not inside yet.
  if (!Entered(s)) {
    RequestHolyLandEntry(s);
    if (!CanGoOn(s)) return Attempt::kEnd;
    if (!Entered(s)) {
      Log(s, "进入圣地失败");
      return Attempt::kEnd;
    }
  }
  for (int i = 0; i < kActiveWaitSteps && b.enemies_active == 0; ++i) {
    if (!WaitStep(s, kActiveStepMs)) return Attempt::kEnd;
  }
  if (b.revival_cd > kRevivalCap) b.revival_cd = kRevivalCap;
  for (int i = 0; i < kRevivalWaitSteps && b.revival_cd > 0; ++i) {
    if (!WaitStep(s, kRevivalStepMs)) return Attempt::kEnd;
  }
  if (!BossesStand(s)) return Attempt::kLeave;

  const int32_t spread = HolyLandSpread(b.boss_health_units, s.player.fight_power);
  LogBossHealth(s);
  const int32_t index = ChooseHolyLandBoss(
      b.enemies, session::SettingInt(s.settings, "守护圣地BOSS"), spread, random);
  const HolyLandPoint from{s.player.at_x, s.player.at_y};
  const HolyLandPoint target = HolyLandTarget(index).value_or(last_target);
  last_target = target;
  if (session::SettingBool(s.settings, "守护圣地移动")) {
    WalkInSteps(s, target.x, target.y);
    if (!CanGoOn(s)) return Attempt::kEnd;
  }

  ClearBattleStart(s);
  Log(s, "挑战BOSS:" + handlers::HolyLandEnemyName(index));
  s.responses.answered = 0;
  s.responses.result = 0;
  SendAttack(s, from, target, index);
  if (!CanGoOn(s)) return Attempt::kEnd;

  if (s.responses.answered == 0 && s.responses.result == 0) {
    Unanswered();
    SendAttack(s, from, {target.x + kRetryOffset, target.y + kRetryOffset}, index);
    if (!CanGoOn(s)) return Attempt::kEnd;
    if (s.responses.answered == 0 && s.responses.result == 0) Unanswered();
    if (s.state != 3 || failures > kHolyLandMaxFailures) return Attempt::kLeave;
    if (!WaitStep(s, 1000)) return Attempt::kEnd;
    b.revival_cd = kShortCoolDown;
    return Attempt::kGoOn;
  }
  failures = 0;
  if (s.responses.result == 0) {
    Log(s, "挑战发起失败,可能时间未到");
    b.revival_cd = kShortCoolDown;
    return WaitStep(s, 1000) ? Attempt::kGoOn : Attempt::kEnd;
  }
  // No start seen still fights: the runner ends an unstarted battle by its own limits.
  WaitForBattleStart(s, kStartWaitSteps, kStartStepMs);
  if (!CanGoOn(s)) return Attempt::kEnd;
  b.revival_cd = kRevivalCap;
  engine::RunBattle(s, 0, 0, true);
  if (!CanGoOn(s)) return Attempt::kEnd;
  if (s.battle.status == kDefendersWon) {
    const HolyLandPoint after = HolyLandPositionAfter(index);
    s.player.at_x = after.x;
    s.player.at_y = after.y;
    if (b.revival_cd == 0) b.revival_cd = kShortCoolDown;
  }
  ++battles;
  return Attempt::kGoOn;
}

// Enters the holy land; false when the run ends here.
bool Enter(session::GameSession& s) {
  session::HolyLandBlock& b = s.events.holy_land;
  engine::CheckFormation(s, "守护圣地");
  if (!CanGoOn(s)) return false;
  b.enemy_level = -1;
  b.revival_cd = 0;
  if (s.run_state.practice_status == 1) {
    handlers::RequestEndPractice(s);
    if (!CanGoOn(s)) return false;
  }
  if (s.timers.sweep_countdown > 0) {
    RequestRaidStop(s);
    if (!CanGoOn(s)) return false;
  }
  engine::RequestTownLeave(s);
  if (!CanGoOn(s)) return false;
  RequestPlayerGetVipLevel(s);
  if (!CanGoOn(s)) return false;
  Log(s, "进入圣地");
  // The receive buffer is left as it is: a partly received frame in it is the start
  // of the next answer.
  RequestHolyLandEntry(s);
  if (!CanGoOn(s)) return false;
  if (!Entered(s)) {
    Log(s, "进入圣地失败");
    return false;
  }
  return WaitStep(s, 1000);
}

}  // namespace

void RunHolyLand(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  session::HolyLandBlock& b = s.events.holy_land;
  // A FuncList without the row counts as locked.
  if (!engine::FeatureUnlocked(s, "守护圣地")) return;
  if (s.state != 3) return;
  if (!session::SettingBool(s.settings, "自动守护圣地")) return;
  if (b.window != 0) return;
  if (!TakeEventWindow(s, b.window, kKind)) {
    Log(s, b.window == -1 ? "时间异常" : "时间异常2");
    return;
  }

  const int hour = platform::UnixToDateTime(s.timers.server_clock).hour;
  const HolyLandOpening opening =
      ChooseHolyLandOpening(hour, session::SettingInt(s.settings, "守护圣地场次"));
  if (opening.kind == HolyLandOpening::kSkip) {
    Log(s, opening.skip_text);
    b.window = -1;
    return;
  }
  if (opening.kind == HolyLandOpening::kMailTest) {
    const bool fought = FoughtEarlier(s);
    if (!CanGoOn(s)) return;
    if (fought) {
      Log(s, "已挑战过了");
      b.window = -1;
      return;
    }
  }

  const HolyLandDebugFile debug_file(s);
  if (!Enter(s)) return;
  AttackLoop attack{s};
  while (attack.Goes()) {
    const Attempt attempt = attack.Next();
    if (attempt == Attempt::kEnd) return;
    if (attempt == Attempt::kLeave) break;
  }
  if (!CanGoOn(s)) return;

  if (!BossesStand(s)) {
    b.window = -1;
    Log(s, "BOSS已全打完");
  }
  Log(s, "离开圣地");
  RequestHolyLandLeave(s);
  if (!CanGoOn(s)) return;
  // Leaving kept town_id: it still names the town that was left.
  const int32_t town = s.player.town_id;
  engine::RequestTownEnter(s, town);
  if (!CanGoOn(s)) return;
  WalkToTownPoint(s, town);
  b.enemy_level = -1;
}

}  // namespace events
