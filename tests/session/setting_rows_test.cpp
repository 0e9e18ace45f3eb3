/*
 * Tests for the basic settings table from BasicSettingRows. The tests check its length, order, key
 * uniqueness and per-kind counts. A flag family is one kFlags row looked up by its prefix, and
 * BasicSettingFileKeys expands it into numbered keys 1 to flag_count. Every row has a control
 * unless its binding is kNone. SettingRowIndex gives -1 for any key that is not a row key.
 */
#include "session/setting_rows.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace session {
namespace {

TEST(SettingRows, TableHasTheSections145RowsThenTheBattlefieldsTwoWithUniqueKeys) {
  const auto& rows = BasicSettingRows();
  // 147 is the 145 rows of the section plus the two battlefield rows.
  ASSERT_EQ(rows.size(), 147u);
  std::set<std::string_view> keys;
  // std::set::insert returns false in .second for a key already present, so each duplicate is
  // reported by name.
  for (const SettingRow& row : rows) EXPECT_TRUE(keys.insert(row.key).second) << row.key;
  EXPECT_EQ(rows.front().key, "自动重连");
  // The last of the section's own rows sits at index 144, just before the two battlefield rows.
  EXPECT_EQ(rows[144].key, "战术设置");
  // After the section's own keys, so that a file written from scratch keeps their order.
  EXPECT_EQ(rows[145].key, "跨服战场矿点");
  EXPECT_EQ(rows[146].key, "跨服战场主动PK");
}

// The mine choice is an int bound by its index in a combo, and the PK choice is a bool bound to a
// tick box. Neither is written at once.
TEST(SettingRows, TheBattlefieldChoicesAreBoundToTheirControls) {
  struct Case {
    std::string_view key;
    SettingKind kind;
    std::string_view default_text;
    std::string_view control;
    SettingBinding binding;
  };
  const Case cases[] = {
      {"跨服战场矿点", SettingKind::kInt, "0", "设置_跨服战场矿点框", SettingBinding::kIndex},
      {"跨服战场主动PK", SettingKind::kBool, "假", "设置_跨服战场主动PK框", SettingBinding::kTick},
  };
  for (const Case& c : cases) {
    const int index = SettingRowIndex(c.key);
    ASSERT_GE(index, 0) << c.key;
    const SettingRow& row = BasicSettingRows()[static_cast<size_t>(index)];
    EXPECT_EQ(row.kind, c.kind) << c.key;
    EXPECT_EQ(row.default_text, c.default_text) << c.key;
    EXPECT_EQ(row.control, c.control) << c.key;
    EXPECT_EQ(row.binding, c.binding) << c.key;
    EXPECT_FALSE(row.written_at_once) << c.key;
  }
}

// The counts add up to the 147 rows: 92 + 33 + 1 + 13 + 3 + 4 + 1.
TEST(SettingRows, RowsOfEachKindAsTheSectionLists) {
  const std::map<SettingKind, int> expected = {
      {SettingKind::kBool, 92},   {SettingKind::kInt, 33},    {SettingKind::kInt64, 1},
      {SettingKind::kText, 13},   {SettingKind::kIntList, 3}, {SettingKind::kFlags, 4},
      {SettingKind::kTactics, 1},
  };
  std::map<SettingKind, int> counted;
  for (const SettingRow& row : BasicSettingRows()) ++counted[row.kind];
  EXPECT_EQ(counted, expected);
}

// Each family is a single kFlags row found by its prefix, holding flag_count flags and shown as
// rows of one list control.
TEST(SettingRows, FamiliesHaveTheirLengthsAndDefaults) {
  struct Family {
    std::string_view prefix;
    int flags;
    std::string_view default_text;
    std::string_view control;
  };
  const Family families[] = {
      {"配合升级_", 10, "真", "设置_配合列表框"},
      {"杂货商礼券商品_", 13, "假", "设置_杂货商礼券商品框"},
      {"武学升级_", 10, "真", "设置_武学列表框"},
      {"拦截商船_", 5, "真", "设置_拦截镖船框"},
  };
  for (const Family& family : families) {
    const int index = SettingRowIndex(family.prefix);
    ASSERT_GE(index, 0) << family.prefix;
    const SettingRow& row = BasicSettingRows()[static_cast<size_t>(index)];
    EXPECT_EQ(row.kind, SettingKind::kFlags) << family.prefix;
    EXPECT_EQ(row.flag_count, family.flags) << family.prefix;
    EXPECT_EQ(row.default_text, family.default_text) << family.prefix;
    EXPECT_EQ(row.control, family.control) << family.prefix;
    EXPECT_EQ(row.binding, SettingBinding::kRows) << family.prefix;
  }
}

TEST(SettingRows, FileKeysExpandTheFamilies) {
  // 143 single keys and 10 + 13 + 10 + 5 family keys.
  const std::vector<std::string> keys = BasicSettingFileKeys();
  // Each family row is replaced by its numbered keys, so the total is 147 - 4 + 38 = 181.
  EXPECT_EQ(keys.size(), 181u);
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());

  const std::set<std::string> present(keys.begin(), keys.end());
  // Numbering starts at 1 and ends at the family's flag_count, for example 配合升级_10 and 拦截商船_5.
  for (const char* key :
       {"配合升级_1", "配合升级_10", "杂货商礼券商品_13", "拦截商船_5", "斩妖好友ID"}) {
    EXPECT_TRUE(present.count(key)) << key;
  }
  // Index 0, one past the count, and the bare prefix are not file keys.
  for (const char* key : {"配合升级_0", "配合升级_11", "拦截商船_6", "配合升级_"}) {
    EXPECT_FALSE(present.count(key)) << key;
  }
}

TEST(SettingRows, OnlyTheThreeUnshownRowsLackAControl) {
  std::set<std::string_view> unbound;
  for (const SettingRow& row : BasicSettingRows()) {
    // A row has a control exactly when its binding is something other than kNone.
    EXPECT_EQ(row.control.empty(), row.binding == SettingBinding::kNone) << row.key;
    if (row.control.empty()) unbound.insert(row.key);
  }
  EXPECT_EQ(unbound, (std::set<std::string_view>{"重连次数", "暂停时间", "守护圣地秒CD"}));
}

TEST(SettingRows, ThreeRowsAreWrittenAtOnce) {
  std::set<std::string_view> at_once;
  for (const SettingRow& row : BasicSettingRows()) {
    if (row.written_at_once) at_once.insert(row.key);
  }
  EXPECT_EQ(at_once, (std::set<std::string_view>{"自动重连", "重连间隔", "战斗速度"}));
}

// SettingRowIndex only matches whole row keys, so a numbered file key or an empty key finds
// nothing.
TEST(SettingRows, UnknownKeyHasNoRow) {
  EXPECT_EQ(SettingRowIndex("不存在的键"), -1);
  EXPECT_EQ(SettingRowIndex("配合升级_1"), -1);  // a family is found by its prefix
  EXPECT_EQ(SettingRowIndex(""), -1);
}

}  // namespace
}  // namespace session
