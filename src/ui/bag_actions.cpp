/*
 * Handles the buttons of the bag page. Each handler fetches the in-game session, reads the
 * selected row of the bag or warehouse tree and checks the item against game data. It then sends
 * one request and judges success by whether responses.answered left zero. A move picks its target
 * with FindMoveTarget over the session's item list and then reloads the whole list. Open, sell and
 * drop instead remove just the one row and its entry locally.
 */
#include "ui/bag_actions.h"

#include <QMessageBox>
#include <algorithm>
#include <memory>

#include "handlers/game_data_lookup.h"
#include "handlers/item_requests.h"
#include "platform/services.h"
#include "ui/panel_controls.h"
#include "ui/panel_refresh.h"
#include "ui/player_panel.h"

namespace ui {

namespace {

constexpr const char* kBag = "背包_列表框";
constexpr const char* kWarehouse = "仓库_列表框";
// Column 0 of a row holds the position and column 3 the piece count.
constexpr int kCountColumn = 3;

void Refuse(const std::string& text) {
  platform::Ui().ShowMessageBox("提示", text, platform::MessageIcon::Warning);
}

// The selected row's position, item and count; position 0 when none is selected.
struct Selection {
  int32_t pos = 0;
  int32_t item_id = 0;
  int32_t count = 0;
};

// A missing or non-numeric position text reads as 0, which every caller treats as no selection.
Selection Selected(const QWidget& root, const char* list) {
  const QTreeWidgetItem* row = SelectedRow(FindControl<QTreeWidget>(root, list));
  if (!row) return {};
  return {row->text(0).toInt(), static_cast<int32_t>(RowValue(row)),
          row->text(kCountColumn).toInt()};
}

// After an open, a sale or a drop: the bag row of that position and the first
// item entry there go. The row is found again: the list may have been rebuilt
// while the request waited.
void RemoveBagItem(QWidget& root, session::GameSession& s, int32_t pos) {
  if (auto* bag = FindControl<QTreeWidget>(root, kBag)) {
    const QString text = QString::number(pos);
    for (int i = 0; i < bag->topLevelItemCount(); ++i) {
      if (bag->topLevelItem(i)->text(0) != text) continue;
      // takeTopLevelItem only detaches the row; the unique_ptr deletes it. Only the first match is
      // removed.
      std::unique_ptr<QTreeWidgetItem> taken(bag->takeTopLevelItem(i));
      break;
    }
  }
  auto it = std::find_if(s.items.begin(), s.items.end(),
                         [pos](const session::ItemEntry& e) { return e.pos == pos; });
  // Only the first entry at that position is erased.
  if (it != s.items.end()) s.items.erase(it);
}

void MoveItem(QWidget& root, const char* source, const char* no_selection, bool to_warehouse) {
  std::shared_ptr<session::GameSession> s = SessionInGame();
  if (!s) return;
  const Selection row = Selected(root, source);
  if (row.pos == 0) {
    Refuse(no_selection);
    return;
  }
  // The item's ItemList column 1 is the key into ItemTypeList, whose column 2 becomes the stack
  // limit.
  const int32_t type = handlers::GameDataInt("ItemList", row.item_id, 1);
  const int32_t limit = handlers::GameDataInt("ItemTypeList", type, 2);
  const MoveRange range = to_warehouse ? WarehouseMoveRange(s->player.warehouse_size)
                                       : BagMoveRange(s->player.bag_size);
  const MoveTarget target = FindMoveTarget(s->items, range, row.item_id, row.count, limit);
  if (target.pos == 0) {
    Refuse(target.refusal);
    return;
  }
  // The counter is reset before the request, so a zero afterwards means no answer came. In that
  // case the move is refused and nothing is reloaded.
  s->responses.answered = 0;
  handlers::RequestItemMoveItem(*s, row.pos, target.pos);
  if (s->responses.answered == 0) {
    Refuse("移动失败");
    return;
  }
  // The list is refetched rather than edited, because the target may be an existing stack that the
  // move merges into.
  handlers::RequestItemGetAllItems(*s);
  RefreshBagLists(root, *s);
}

}  // namespace

MoveRange BagMoveRange(int32_t unlock_bag_pos) {
  // For example, unlock_bag_pos 30 gives {6, 61, 30, 25}: places 6 … 30, 25 of them.
  return {6, 61, unlock_bag_pos, unlock_bag_pos - 5};
}

MoveRange WarehouseMoveRange(int32_t unlock_storage_pos) {
  // For example, unlock_storage_pos 100 gives {62, 133, 100, 39}.
  return {62, 133, unlock_storage_pos, unlock_storage_pos - 61};
}

MoveTarget FindMoveTarget(const std::vector<session::ItemEntry>& items, const MoveRange& range,
                          int32_t item_id, int32_t count, int32_t stack_limit) {
  auto in_range = [&range](int32_t pos) { return pos >= range.first && pos <= range.last; };
  int32_t taken = 0;
  for (const session::ItemEntry& e : items) {
    if (!in_range(e.pos)) continue;
    // The test is strictly below the limit. With a limit of 99, a stack of 90 takes 5 more (95),
    // but a stack of 94 does not (99). Every other entry in the range counts as a taken place.
    if (e.item_id == item_id && e.num + count < stack_limit) return {e.pos, {}};
    ++taken;
  }
  // Only entries inside the range count. With capacity 25 and 25 taken places, the move is refused
  // before any gap is looked for.
  if (taken >= range.capacity) return {0, "没有足够的空间了"};

  // The walk takes the first position skipped after `last`, so it needs entries in ascending
  // position order. Entries 6, 7, 9 give 8; entries 6, 7 followed by one past the range also give
  // 8.
  int32_t last = range.first - 1;
  int32_t found = 0;
  for (const session::ItemEntry& e : items) {
    if (in_range(e.pos)) {
      if (e.pos > last + 1) {
        found = last + 1;
        break;
      }
      last = e.pos;
    } else if (e.pos > range.last) {
      found = last + 1;
      break;
    }
  }
  // A walk that ends without a later entry still leaves the place after the last.
  if (found == 0) found = last + 1;
  // Never past the range or past what is unlocked.
  if (found < range.first || found > std::min(range.last, range.unlocked_last)) {
    // For example, a found place of 31 with unlocked_last 30 ends here.
    return {0, "未获取到可存放的位置"};
  }
  return {found, {}};
}

bool AskYesNo(QWidget* parent, const std::string& text) {
  return QMessageBox::question(parent, QStringLiteral("提示"), QText(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void OnItemRefreshClicked(QWidget& root) {
  std::shared_ptr<session::GameSession> s = SessionInGame();
  if (!s) return;
  handlers::RequestItemGetAllItems(*s);
  RefreshBagLists(root, *s);
  // After the item reload, the strengthen-equipment panel is redrawn as well.
  RefreshWindowPanel(root, platform::Panel::StrengthenEquipList);
}

void OnMoveItemLeftClicked(QWidget& root) {
  // Left moves from the warehouse into the bag, so the source is the warehouse list and the bag
  // range is searched.
  MoveItem(root, kWarehouse, "请在仓库选择移动的物品", false);
}

void OnMoveItemRightClicked(QWidget& root) { MoveItem(root, kBag, "请在背包选择移动的物品", true); }

void OnOpenChestClicked(QWidget& root, const Confirm& confirm) {
  std::shared_ptr<session::GameSession> s = SessionInGame();
  if (!s) return;
  const Selection row = Selected(root, kBag);
  if (row.pos == 0) {
    Refuse("请选择背包里要开启的宝箱");
    return;
  }
  // Only items whose ItemList column 1 reads 20 may be opened.
  if (handlers::GameDataInt("ItemList", row.item_id, 1) != 20) {
    Refuse("选择的物品不能开启");
    return;
  }
  // A positive column 21 is an ingot price: the user is asked first, then player.ingot is checked.
  // A value of zero or less skips both steps.
  const int32_t cost = handlers::GameDataInt("ItemList", row.item_id, 21);
  if (cost > 0) {
    // The confirm callback defaults to AskYesNo; any function with the Confirm signature can
    // answer instead.
    if (!confirm(&root, "选择的物品需要" + std::to_string(cost) + "个元宝开启，是否继续")) return;
    if (s->player.ingot < cost) {
      Refuse("元宝不足");
      return;
    }
  }
  s->responses.answered = 0;
  // The selected row's whole count is opened in one request, with the price passed along.
  handlers::RequestOpenBox(*s, row.pos, 0, row.count, cost);
  if (s->responses.answered == 0) {
    Refuse("开启失败");
    return;
  }
  RemoveBagItem(root, *s, row.pos);
}

void OnSellItemClicked(QWidget& root) {
  std::shared_ptr<session::GameSession> s = SessionInGame();
  if (!s) return;
  const Selection row = Selected(root, kBag);
  if (row.pos == 0) {
    Refuse("请选择背包里要出售的物品");
    return;
  }
  // A zero in ItemList column 17 marks an item that cannot be sold.
  if (handlers::GameDataInt("ItemList", row.item_id, 17) == 0) {
    Refuse("选择的物品不能出售");
    return;
  }
  s->responses.answered = 0;
  handlers::RequestItemSellItem(*s, row.pos);
  if (s->responses.answered == 0) {
    Refuse("出售失败");
    return;
  }
  RemoveBagItem(root, *s, row.pos);
}

void OnDropItemClicked(QWidget& root) {
  std::shared_ptr<session::GameSession> s = SessionInGame();
  if (!s) return;
  const Selection row = Selected(root, kBag);
  if (row.pos == 0) {
    Refuse("请选择背包里要丢弃的物品");
    return;
  }
  s->responses.answered = 0;
  handlers::RequestDropItem(*s, row.pos);
  if (s->responses.answered == 0) {
    Refuse("丢弃失败");
    return;
  }
  // The row and entry are removed locally, with no reload of the item list.
  RemoveBagItem(root, *s, row.pos);
}

void OnItemHelpLabelClicked() {
  // Shows only the help text, so no session is needed.
  platform::Ui().ShowMessageBox(
      "匹配说明",
      "优先出售，不能出售的丢弃，部分匹配模式，即：\r\n(例如：五品，则匹配带有五品字的所有物品：'"
      "五品气血灵药制作书'、'五品经脉灵药制作书'等)\r\n多个物品用英文逗号(,)分割",
      platform::MessageIcon::Information);
}

}  // namespace ui
