#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace session {

// What a row of the section 基本设置 holds.
enum class SettingKind {
  kBool,
  kInt,
  kInt64,
  kText,
  kIntList,
  kFlags,    // a family: one boolean key per flag, "<prefix><n>" with n from 1
  kTactics,  // the tactic table, a JSON object
};

// How a row is shown in the main window.
enum class SettingBinding {
  kTick,
  kNumber,
  kText,
  kSlider,
  kIndex,
  kItemValue,
  kItemText,
  kRows,
  kValueList,
  kTactics,
  kNone,
};

struct SettingRow {
  std::string_view key;  // a family's key is its prefix, "配合升级_"
  SettingKind kind = SettingKind::kBool;
  int flag_count = 0;             // families only
  std::string_view default_text;  // as the file would hold it; a family's is per flag
  std::string_view control;       // objectName; empty when the row has none
  SettingBinding binding = SettingBinding::kNone;
  bool written_at_once = false;  // saved on every change, not only by "保存设置"
  int items = 0;                 // index rows: the combo's items, which bound the value
};

// The rows in the order in which loading and saving visit the keys.
const std::vector<SettingRow>& BasicSettingRows();

// The row's position in BasicSettingRows(), or -1 for a key no row has.
int SettingRowIndex(std::string_view key);

// The file key of flag n (from 1) of a family.
std::string SettingFlagKey(const SettingRow& row, int n);

// Every key of the section in file order, families expanded.
std::vector<std::string> BasicSettingFileKeys();

}  // namespace session
