/*
 * Applies the server's value-change pushes to the session's player record and item list, logging
 * most of them. Item pushes patch the held entry at each position, or insert a new entry at a
 * point that keeps the bag positions 6 to 61 in order ahead of the higher warehouse positions. A
 * quest push stores the quest state, and when the auto main-quest setting is on and the quest can
 * be handed in where the player stands, it sends the hand-in through a busy guard. Sweep award
 * pushes move the sweep countdown, and a level change resets the paint battle counter.
 */
#include <algorithm>

#include "app/log_writer.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_busy_guard.h"
#include "handlers/handler_family.h"
#include "handlers/notify_handlers.h"
#include "handlers/practice_requests.h"
#include "handlers/quest_handlers.h"
#include "session/settings_access.h"

namespace handlers {

namespace {

// Positions 6 to 61 inclusive are the bag; InsertionPoint treats anything above 61 as warehouse,
// and entries below 6 are never chosen as an insertion point.
constexpr int kFirstBagPos = 6;
constexpr int kLastBagPos = 61;

std::string OperationName(const protocol::JsonValue& answer) {
  // The operator_id picks the row of the operation table, and column 1 of that row is the shown
  // name.
  return GameDataText("LogOperatorList", ReadInt(answer, "operator_id"), 1);
}

bool IsBagPos(int32_t pos) { return pos >= kFirstBagPos && pos <= kLastBagPos; }

// Where a new item goes: before the first bag entry past it or the first warehouse
// entry, so the bag part of the list stays in order.
size_t InsertionPoint(const std::vector<session::ItemEntry>& items, int32_t pos) {
  for (size_t i = 0; i < items.size(); ++i) {
    const int32_t at = items[i].pos;
    // Example: with held positions 6, 9 and 70, a new item at 8 goes to index 1 (9 is past 8), and
    // one at 65 goes to index 2 (70 is above the bag).
    if ((IsBagPos(at) && at > pos) || at > kLastBagPos) return i;
  }
  // No later bag or warehouse entry exists, so the item is appended.
  return items.size();
}

}  // namespace

void OnNotifyCoinsChange(session::GameSession& session, const protocol::JsonValue& answer) {
  session.player.coins = ReadInt64(answer, "coins");
  app::LogLine(session, "[通知]",
               OperationName(answer) + ";铜钱变为:" + std::to_string(session.player.coins));
}

void OnNotifyExtraPhysicalChange(session::GameSession& session, const protocol::JsonValue& answer) {
  session.player.extra_physical = ReadInt(answer, "extra_physical");
}

void OnNotifyFameChange(session::GameSession& session, const protocol::JsonValue& answer) {
  session.player.fame_level = ReadInt(answer, "fame_level");
  session.player.fame_exp = ReadInt(answer, "fame_exp");
}

void OnNotifyFuncKeyChange(session::GameSession& session, const protocol::JsonValue& answer) {
  // Unlocked features never lock again.
  const int32_t func_key = ReadInt(answer, "func_key");
  if (func_key > session.player.func_key) session.player.func_key = func_key;
}

void OnNotifyIngotChange(session::GameSession& session, const protocol::JsonValue& answer) {
  session.player.ingot = ReadInt(answer, "ingot");
  app::LogLine(session, "[通知]", "元宝变为：" + std::to_string(session.player.ingot));
}

void OnNotifyItemChange(session::GameSession& session, const protocol::JsonValue& answer) {
  const protocol::JsonValue changes = protocol::JsonGetMember(answer, "items");
  const int n = protocol::JsonArrayLength(changes);
  std::string line = "获得物品:";
  std::vector<session::ItemEntry>& items = session.items;
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue change = protocol::JsonArrayElement(changes, i);
    const int32_t pos = ReadInt(change, "pos");
    const int32_t item_id = ReadInt(change, "item_id");
    const int32_t add_num = ReadInt(change, "add_num");
    const int32_t is_private = ReadInt(change, "is_private");
    const int32_t strengthen_level = ReadInt(change, "strengthen_level");
    // Entries are matched by position alone; the first entry with that position is the one
    // updated.
    auto held = std::find_if(items.begin(), items.end(),
                             [pos](const session::ItemEntry& e) { return e.pos == pos; });
    if (held != items.end()) {
      // Kept even at 0 pieces: only a full item list removes entries.
      held->num = static_cast<int32_t>(static_cast<int64_t>(held->num) + add_num);
      // The push overwrites the id, private flag and strengthen level held at that position.
      held->item_id = item_id;
      held->is_private = is_private;
      held->strengthen_level = strengthen_level;
    } else {
      const session::ItemEntry entry{item_id, pos, add_num, strengthen_level, is_private};
      items.insert(items.begin() + static_cast<std::ptrdiff_t>(InsertionPoint(items, pos)), entry);
    }
    // The log line shows each change's add_num as sent, so a removal of two reads as "x-2".
    line += GameDataText("ItemList", item_id, 4) + "x" + std::to_string(add_num) + ";";
  }
  app::LogLine(session, "[通知]", line);
}

void OnNotifyMissionKeyChange(session::GameSession& session, const protocol::JsonValue& answer) {
  session::PlayerRecord& p = session.player;
  p.mission_opened_key = ReadInt(answer, "opened_key");
  p.mission_passed_max_key = ReadInt(answer, "passed_max_key");
  app::LogLine(session, "[城市副本]",
               "通过副本：" + FindGameDataText("MissionList", p.mission_passed_max_key, 2, 3) +
                   ",开启副本：" + FindGameDataText("MissionList", p.mission_opened_key, 2, 3));
}

void OnNotifyPhysicalChange(session::GameSession& session, const protocol::JsonValue& answer) {
  session.player.physical = ReadInt(answer, "physical");
  app::LogLine(session, "[通知]", "体力变为:" + std::to_string(session.player.physical));
}

void OnNotifyQuestChange(session::GameSession& session, const protocol::JsonValue& answer) {
  // Set on every quest push, before any state is checked.
  session.responses.result = 1;
  const int32_t quest_id = ReadInt(answer, "quest_id");
  const int32_t state = ReadInt(answer, "state");
  session.player.quest_id = quest_id;
  session.player.quest_state = state;
  const std::string name = GameDataText("QuestList", quest_id, 1);
  // State 1 is only logged, state 2 may lead to a hand-in, and any other state is stored without a
  // log line.
  if (state == 1) {
    app::LogLine(session, "[主线任务]", "更新任务：" + name);
    return;
  }
  if (state != 2 || !session::SettingBool(session.settings, "自动主线任务")) return;
  // A quest handed in where the player stands needs no walk: hand it in at once.
  const int32_t town = GameDataInt("QuestList", quest_id, 6);
  const int32_t npc = GameDataInt("QuestList", quest_id, 7);
  if (npc == 0 || town == -1 || town == session.player.town_id) {
    app::LogLine(session, "[主线任务]", "完成任务3：" + name);
    // The update's answer is this push again: a server that keeps the quest finished
    // would nest hand-ins without end. One at a time, and once per quest.
    RunUnlessBusy(
        session, "Notify.Quest_change",
        [quest_id](session::GameSession& s) {
          // The state is checked again when the guarded call runs, because a later push may have
          // moved the quest on by then; quest_handed_in blocks a second hand-in of the same id.
          if (s.player.quest_id != quest_id || s.player.quest_state != 2 ||
              s.responses.quest_handed_in == quest_id) {
            return;
          }
          s.responses.quest_handed_in = quest_id;
          RequestUpdateQuest(s);
        },
        1);
  } else {
    // A quest handed in elsewhere is only logged; no request is sent from here.
    app::LogLine(session, "[主线任务]", "完成任务2：" + name);
  }
}

void OnNotifyRaidGetAwards(session::GameSession& session, const protocol::JsonValue& answer) {
  int32_t& countdown = session.timers.sweep_countdown;
  // A full bag clears the countdown and ends practice, yet the is_end checks below still run.
  if (ReadInt(answer, "bag_is_full") == 1) {
    app::LogLine(session, "[扫荡]", "背包满了");
    countdown = 0;
    RequestEndPractice(session);
  }
  const int32_t is_end = ReadInt(answer, "is_end");
  const int32_t next_trigger = ReadInt(answer, "next_trigger");
  if (is_end == 1) {
    app::LogLine(session, "[扫荡]", "结束");
    countdown = 0;
  } else if (is_end == 0 && countdown < next_trigger) {
    // Raised only when it is below the trigger, to the trigger plus 10, summed in 64 bits: a
    // countdown of 5 with next_trigger 30 becomes 40, while 50 stays 50.
    countdown = static_cast<int32_t>(int64_t{next_trigger} + 10);
  }
}

void OnNotifyRoleExpChange(session::GameSession& session, const protocol::JsonValue& answer) {
  session::PlayerRecord& p = session.player;
  p.exp = ReadInt(answer, "exp");
  const int32_t level = ReadInt(answer, "level");
  if (level != p.level) {
    p.level = level;
    // The maximum experience is recomputed only when the level changes, from the role and the new
    // level.
    p.max_exp = ExpForLevel(p.role_id, p.level);
    // A new level may open new paint missions.
    session.counters.paint_battles = 0;
  }
  app::LogLine(session, "[通知]",
               OperationName(answer) + ";经验+" + std::to_string(ReadInt(answer, "add_exp")));
}

void OnNotifySkillPointChange(session::GameSession& session, const protocol::JsonValue& answer) {
  session.player.skill_point = ReadInt(answer, "skill_point");
  app::LogLine(session, "[通知]", "阅历=" + std::to_string(session.player.skill_point));
}

void OnNotifySoulChange(session::GameSession& session, const protocol::JsonValue& answer) {
  session.player.soul = ReadInt(answer, "soul");
}

}  // namespace handlers
