/*
 * Fills and acts on the strengthen equipment list and the hero equipment list of the settings
 * window. Each equipment row carries the item's position as its value. Ticks come from the 强化装备列表
 * setting, but the strengthen button acts on the selected row, not on ticks. Strengthening checks
 * for a free queue and for coins before the growth step, then writes the returned level into the
 * row.
 */
#include "ui/strengthen_panel.h"

#include <algorithm>

#include "activities/growth/strengthen_step.h"
#include "engine/game_data_lookups.h"
#include "handlers/game_data_lookup.h"
#include "handlers/growth_requests.h"
#include "handlers/handler_family.h"
#include "platform/services.h"
#include "session/settings_access.h"
#include "ui/panel_controls.h"
#include "ui/player_panel.h"

namespace ui {

namespace {

constexpr const char* kEquipList = "设置_强化列表框";
constexpr int kLevelColumn = 3;

void Refuse(const char* text) {
  platform::Ui().ShowMessageBox("提示", text, platform::MessageIcon::Warning);
}

std::string WearerName(const session::GameSession& s, int32_t pos) {
  // Positions 0 to 5 are the main role's; other positions pick RoleList row (pos - 256) / 256,
  // column 1, so 256 gives row 0 and 512 gives row 1.
  if (pos >= 0 && pos <= 5) return s.player.nickname;
  return handlers::GameDataText("RoleList", (pos - 256) / 256, 1);
}

}  // namespace

void RefreshStrengthenEquipList(QWidget& root, const session::GameSession& s) {
  auto* list = FindControl<QTreeWidget>(root, kEquipList);
  if (!list) return;
  list->clear();
  for (const session::ItemEntry& item : s.items) {
    // The blank element of a fresh item list is no equipment.
    if (item.item_id == 0 || (item.pos >= 6 && item.pos <= 255)) continue;
    // Column 0 shows the position and column 3 (kLevelColumn) the level; the row value is the
    // position that the ticking and the strengthen button match on.
    QTreeWidgetItem* row = AppendValueRow(list,
                                          {std::to_string(item.pos), WearerName(s, item.pos),
                                           handlers::GameDataText("ItemList", item.item_id, 4),
                                           std::to_string(item.strengthen_level)},
                                          item.pos);
    row->setCheckState(0, Qt::Unchecked);
  }
  WidenColumnsToContents(list);
  // Rows are added unticked and take the setting's ticks only here, after the whole list is built.
  TickStrengthenList(root, s);
}

void TickStrengthenList(QWidget& root, const session::GameSession& s) {
  auto* list = FindControl<QTreeWidget>(root, kEquipList);
  if (!list) return;
  const std::vector<int32_t>& wanted = session::SettingIntList(s.settings, "强化装备列表");
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = list->topLevelItem(i);
    const bool on = std::find(wanted.begin(), wanted.end(), RowValue(row)) != wanted.end();
    row->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
  }
}

void OnStrengthenSelectAllClicked(QWidget& root) {
  auto* list = FindControl<QTreeWidget>(root, kEquipList);
  for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
    list->topLevelItem(i)->setCheckState(0, Qt::Checked);
  }
}

void OnStrengthenSelectedClicked(QWidget& root) {
  std::shared_ptr<session::GameSession> held = SessionInGame();
  if (!held) return;
  session::GameSession& s = *held;
  const QTreeWidgetItem* row = SelectedRow(FindControl<QTreeWidget>(root, kEquipList));
  if (!row) {
    Refuse("请选择需要强化的装备，整行选择，不是打勾。");
    return;
  }
  const int32_t pos = static_cast<int32_t>(RowValue(row));
  // A return of 0 means no queue is free; any other value is handed to StrengthenPiece as the
  // queue to use.
  const int queue = handlers::FindFreeStrengthenQueue(s);
  if (queue == 0) {
    Refuse("无多余的强化时间。");
    return;
  }
  auto entry = std::find_if(s.items.begin(), s.items.end(),
                            [pos](const session::ItemEntry& e) { return e.pos == pos; });
  // The selected row may name a position that is no longer among the session's items; then nothing
  // happens and no box is shown.
  if (entry == s.items.end()) return;
  if (s.player.coins <= growth::StrengthenCost(entry->item_id, entry->strengthen_level + 1)) {
    // The player panel is refreshed so that it shows the coin count just tested.
    RefreshPlayerPanel(root, s);
    Refuse("没有足够的铜钱。");
    return;
  }
  const growth::StrengthenOutcome done = growth::StrengthenPiece(s, pos, queue);
  // When there is no answer or the level is negative, the list is left as it was; otherwise only
  // the first row with this position gets the new level.
  if (!done.answered || done.level < 0) return;
  auto* list = FindControl<QTreeWidget>(root, kEquipList);
  for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list->topLevelItem(i);
    if (RowValue(item) == pos) {
      item->setText(kLevelColumn, QString::number(done.level));
      break;
    }
  }
}

void RefreshHeroEquipList(QWidget& root, session::GameSession& s) {
  // Only states 2 and 3 with 英雄关卡 unlocked; the hero info is requested only when the stored reply
  // lacks total_star.
  if ((s.state != 2 && s.state != 3) || !engine::FeatureUnlocked(s, "英雄关卡")) return;
  if (!protocol::JsonHasMember(s.responses.hero_info, "total_star")) {
    handlers::RequestChallengeHeroInfo(s);
  }
  auto* list = FindControl<QListWidget>(root, "英雄装备_列表框");
  if (!list) return;
  const std::pair<const char*, const char*> items[] = {
      {"英雄奇物Lv.", "hero_level_curiosity"}, {"英雄武器Lv.", "hero_level_weapon"},
      {"英雄灵戒Lv.", "hero_level_ring"},      {"英雄项链Lv.", "hero_level_necklace"},
      {"英雄战袍Lv.", "hero_level_clothes"},   {"英雄靴子Lv.", "hero_level_shoes"},
  };
  // Fills the first six rows in the order of items and stops early when the list holds fewer.
  for (int i = 0; i < 6 && i < list->count(); ++i) {
    const auto& [word, member] = items[i];
    list->item(i)->setText(
        QText(word + std::to_string(handlers::ReadInt(s.responses.hero_info, member))));
  }
}

void OnHeroEquipRefreshClicked(QWidget& root) {
  std::shared_ptr<session::GameSession> s = SessionInGame();
  if (!s) return;
  handlers::RequestChallengeHeroInfo(*s);
  RefreshHeroEquipList(root, *s);
}

}  // namespace ui
