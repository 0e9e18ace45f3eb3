#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "session/item_entry.h"

namespace ui {

// Where a move may put its item: the positions first … last of the target
// range, of which `unlocked_last` is the last one unlocked; `capacity` places.
struct MoveRange {
  int32_t first = 0;
  int32_t last = 0;
  int32_t unlocked_last = 0;
  int32_t capacity = 0;
};
// Bag positions 6 … 61; warehouse positions 62 … 133 (the moves use no more).
MoveRange BagMoveRange(int32_t unlock_bag_pos);
MoveRange WarehouseMoveRange(int32_t unlock_storage_pos);

// The target of a move of `count` pieces of `item_id`: a stack of the same item
// that stays below `stack_limit`, else the first free place; 0 with the refusal
// ("没有足够的空间了", "未获取到可存放的位置") when there is none. A target past
// the range or past the unlocked positions is never given.
struct MoveTarget {
  int32_t pos = 0;
  std::string refusal;
};
MoveTarget FindMoveTarget(const std::vector<session::ItemEntry>& items, const MoveRange& range,
                          int32_t item_id, int32_t count, int32_t stack_limit);

// Asks whether to go on; true only for Yes.
using Confirm = std::function<bool(QWidget* parent, const std::string& text)>;
bool AskYesNo(QWidget* parent, const std::string& text);

// The buttons of the bag page; each acts only in game.
void OnItemRefreshClicked(QWidget& root);
void OnMoveItemLeftClicked(QWidget& root);
void OnMoveItemRightClicked(QWidget& root);
void OnOpenChestClicked(QWidget& root, const Confirm& confirm = AskYesNo);
void OnSellItemClicked(QWidget& root);
void OnDropItemClicked(QWidget& root);
// 物品帮助标签 released: the matching rule of the sell list, in any state.
void OnItemHelpLabelClicked();

}  // namespace ui
