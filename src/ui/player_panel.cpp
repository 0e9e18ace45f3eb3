#include "ui/player_panel.h"

#include <utility>

#include "engine/second_tick.h"
#include "handlers/game_data_lookup.h"
#include "ui/panel_bars.h"
#include "ui/panel_controls.h"

namespace ui {

namespace {

constexpr const char* kLineEnd = "\r\n\r\n";

std::string N(int64_t n) { return std::to_string(n); }

void Bar(const QWidget& root, const char* name, int64_t value, int64_t maximum) {
  if (auto* board = FindControl<QLabel>(root, name)) DrawProgressBar(*board, value, maximum);
}

void ClockLabel(const QWidget& root, const char* name, int64_t seconds) {
  SetPlainLabel(FindControl<QLabel>(root, name), engine::ConvertClockText(seconds));
}

}  // namespace

std::string PlayerPanelText(const session::GameSession& s) {
  const session::PlayerRecord& p = s.player;
  const std::string guild = s.group.group_id <= 0
                                ? std::string("无帮派")
                                : s.group.group_name + "[Lv." + N(s.group.group_level) + "]";
  const std::string fame = N(p.fame_exp) + "/" +
                           handlers::GameDataText("FameLevelList", p.fame_level, 2) + "(Lv." +
                           N(p.fame_level) + ")";
  const std::string lines[] = {p.nickname,
                               guild,
                               N(p.level),
                               N(p.vip_level),
                               N(p.ingot),
                               N(p.voucher),
                               FormatLargeNumber(p.coins),
                               fame,
                               N(p.skill_point),
                               N(p.friend_point),
                               N(p.soul),
                               N(p.fight_power)};
  std::string text;
  for (const std::string& line : lines) text += line + kLineEnd;
  return text;
}

void RefreshPlayerPanel(QWidget& root, const session::GameSession& s) {
  SetPlainLabel(FindControl<QLabel>(root, "属性标签"), PlayerPanelText(s));
  SetPlainLabel(FindControl<QLabel>(root, "信息标签"),
                N(s.counters.unread_mails) + "/" + N(s.counters.mail_total) + kLineEnd);
  const session::PlayerRecord& p = s.player;
  Bar(root, "体力画板", static_cast<int64_t>(p.physical) + p.extra_physical, 200);
  Bar(root, "经验画板", p.exp, p.max_exp);
  Bar(root, "魂侍画板", p.ghost_value, 24);
}

void RefreshCountdownLabels(QWidget& root, const session::GameSession& s) {
  const session::SessionTimers& t = s.timers;
  const std::pair<const char*, int64_t> labels[] = {
      {"练功时间", t.practice_countdown},
      {"体力时间", t.physical_countdown},
      {"扫荡时间", t.sweep_countdown},
      {"比武时间", t.arena_countdown},
      {"斩妖时间", t.goblin_countdown},
      {"护送时间", t.escort_countdown},
      {"拦截时间", t.rob_countdown},
      {"挂机时间", t.pass_countdown},
      {"日常悬赏时间", t.bounty_countdown},
      {"黑市刷新时间", t.black_market_countdown},
      {"下次守护时间", s.events.holy_land.window},
      {"下次多人时间", s.events.multi_mission.window},
  };
  for (const auto& [name, seconds] : labels) ClockLabel(root, name, seconds);
  RefreshStrengthenList(root, s);
}

int RefreshStrengthenList(QWidget& root, const session::GameSession& s) {
  auto* list = FindControl<QTreeWidget>(root, "强化时间_列表框");
  const std::vector<int32_t>& cooldowns = s.timers.strengthen_cooldowns;
  if (list) {
    list->clear();
    for (size_t i = 0; i < cooldowns.size(); ++i) {
      AppendValueRow(list, {N(static_cast<int64_t>(i) + 1), engine::ConvertClockText(cooldowns[i])},
                     static_cast<int64_t>(i) + 1);
    }
    WidenColumnsToContents(list);
  }
  return static_cast<int>(cooldowns.size());
}

void RefreshBagLists(QWidget& root, const session::GameSession& s) {
  auto* bag = FindControl<QTreeWidget>(root, "背包_列表框");
  auto* warehouse = FindControl<QTreeWidget>(root, "仓库_列表框");
  if (bag) bag->clear();
  if (warehouse) warehouse->clear();
  int bag_count = 0;
  int warehouse_count = 0;
  for (const session::ItemEntry& item : s.items) {
    QTreeWidget* list = nullptr;
    if (item.pos >= 6 && item.pos <= 61) {
      list = bag;
      ++bag_count;
    } else if (item.pos >= 62 && item.pos <= 205) {
      list = warehouse;
      ++warehouse_count;
    } else {
      continue;
    }
    const int32_t type = handlers::GameDataInt("ItemList", item.item_id, 1);
    AppendValueRow(list,
                   {N(item.pos), handlers::GameDataText("ItemList", item.item_id, 4),
                    handlers::GameDataText("ItemTypeList", type, 1), N(item.num)},
                   item.item_id);
  }
  WidenColumnsToContents(bag);
  WidenColumnsToContents(warehouse);
  Bar(root, "背包画板", bag_count, static_cast<int64_t>(s.player.bag_size) - 5);
  Bar(root, "仓库画板", warehouse_count, static_cast<int64_t>(s.player.warehouse_size) - 61);
}

}  // namespace ui
