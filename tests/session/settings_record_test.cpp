/*
 * Tests for SettingsRecord and its keyed accessors. The record holds the path, the hotkey fields
 * and a basic vector with one variant value per table row, found through SettingRowIndex. A blank
 * record reads zero, false or empty. ApplySettingDefaults decodes each row's default text, keeps
 * settings_path and resets the other values. SettingIndex clamps a stored number to its combo's
 * items. An unknown key, a key of another kind or a flag out of range stops a debug build, and in
 * a release build reads blank and drops the write.
 */
#include "session/settings_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "protocol/json_value.h"
#include "session/settings_access.h"

namespace session {
namespace {

TEST(SettingsRecord, BlankRecordIsAllZeroFalseOrEmpty) {
  const SettingsRecord record;
  EXPECT_TRUE(record.settings_path.empty());
  EXPECT_EQ(record.hotkey, 0);
  EXPECT_FALSE(record.hotkey_no_tray_icon);
  EXPECT_EQ(SettingInt(record, "跨服战场矿点"), 0);
  EXPECT_FALSE(SettingBool(record, "跨服战场主动PK"));

  const auto& rows = BasicSettingRows();
  // The value vector has one slot per table row, in table order.
  ASSERT_EQ(record.basic.size(), rows.size());
  for (const SettingRow& row : rows) {
    switch (row.kind) {
      case SettingKind::kBool:
        EXPECT_FALSE(SettingBool(record, row.key)) << row.key;
        break;
      case SettingKind::kInt:
        EXPECT_EQ(SettingInt(record, row.key), 0) << row.key;
        break;
      case SettingKind::kInt64:
        EXPECT_EQ(SettingInt64(record, row.key), 0) << row.key;
        break;
      case SettingKind::kText:
        EXPECT_EQ(SettingText(record, row.key), "") << row.key;
        break;
      case SettingKind::kIntList:
        EXPECT_TRUE(SettingIntList(record, row.key).empty()) << row.key;
        break;
      case SettingKind::kFlags: {
        // Flags are reached directly through the variant because the accessor reads only one
        // numbered flag at a time.
        const auto& flags = std::get<std::vector<bool>>(record.basic[SettingRowIndex(row.key)]);
        EXPECT_EQ(flags, std::vector<bool>(static_cast<size_t>(row.flag_count), false)) << row.key;
        break;
      }
      case SettingKind::kTactics:
        // Before defaults are applied, the tactic slot is an empty JSON value, not an empty
        // object.
        EXPECT_EQ(protocol::JsonGetType(SettingJson(record, row.key)), protocol::kJsonEmpty);
        break;
    }
  }
}

TEST(SettingsRecord, DefaultsFollowTheTable) {
  SettingsRecord record;
  ApplySettingDefaults(record);

  struct BoolCase {
    const char* key;
    bool value;
  };
  for (const BoolCase& c : {BoolCase{"自动重连", false}, BoolCase{"自动NPC对话", true},
                            BoolCase{"守护圣地秒CD", false}, BoolCase{"拦截排除本帮", true}}) {
    EXPECT_EQ(SettingBool(record, c.key), c.value) << c.key;
  }
  struct IntCase {
    const char* key;
    int32_t value;
  };
  // Each default comes from the row's text, for example -1 for 重连次数 and 1000 for 帮派捐献额度.
  for (const IntCase& c :
       {IntCase{"重连间隔", 0}, IntCase{"重连次数", -1}, IntCase{"战斗速度", 2},
        IntCase{"守护圣地延时", 3}, IntCase{"帮派捐献额度", 1000}, IntCase{"拦截等级2", 200}}) {
    EXPECT_EQ(SettingInt(record, c.key), c.value) << c.key;
  }
  struct TextCase {
    const char* key;
    const char* value;
  };
  for (const TextCase& c :
       {TextCase{"黑市物品清单", "阅历值,声望,友情点"}, TextCase{"城市副本时间", "22:00"},
        TextCase{"天下无双时间", "21:00"}, TextCase{"宝箱清单", ""}}) {
    EXPECT_EQ(SettingText(record, c.key), c.value) << c.key;
  }
  EXPECT_EQ(SettingInt64(record, "斩妖好友ID"), 0);
  EXPECT_TRUE(SettingIntList(record, "训练伙伴列表").empty());

  struct FamilyCase {
    const char* family;
    int flags;
    bool value;
  };
  for (const FamilyCase& c :
       {FamilyCase{"配合升级_", 10, true}, FamilyCase{"杂货商礼券商品_", 13, false},
        FamilyCase{"武学升级_", 10, true}, FamilyCase{"拦截商船_", 5, true}}) {
    // Family flags are numbered from 1 up to the family's flag_count.
    for (int n = 1; n <= c.flags; ++n) {
      EXPECT_EQ(SettingFlag(record, c.family, n), c.value) << c.family << n;
    }
  }

  const protocol::JsonValue& tactics = SettingJson(record, "战术设置");
  EXPECT_EQ(protocol::JsonGetType(tactics), protocol::kJsonObject);
  // After defaults, the tactic table is an object with no members.
  EXPECT_TRUE(protocol::JsonMemberNames(tactics).empty());
}

TEST(SettingsRecord, DefaultsLeaveThePathAndResetTheBattlefieldChoices) {
  SettingsRecord record;
  record.settings_path = "Setting/JB_1_2.ini";
  SetSettingInt(record, "跨服战场矿点", 3);
  SetSettingBool(record, "跨服战场主动PK", true);
  record.hotkey = 5;
  ApplySettingDefaults(record);
  // The path is not a table row, so applying defaults leaves it alone.
  EXPECT_EQ(record.settings_path, "Setting/JB_1_2.ini");
  // Keyed like every other setting: the previous account's choice does not survive.
  EXPECT_EQ(SettingInt(record, "跨服战场矿点"), 0);
  EXPECT_FALSE(SettingBool(record, "跨服战场主动PK"));
  EXPECT_EQ(record.hotkey, 0);  // 热键 has a table default too
}

TEST(SettingsRecord, AFlagChangesOnlyItself) {
  SettingsRecord record;
  ApplySettingDefaults(record);
  SetSettingFlag(record, "配合升级_", 4, false);
  // Only flag 4 turns false, so the expected value is n != 4. Flags of one family are stored
  // apart.
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(SettingFlag(record, "配合升级_", n), n != 4) << n;
  // The other family with the same attributes keeps its flags.
  for (int n = 1; n <= 10; ++n) EXPECT_TRUE(SettingFlag(record, "武学升级_", n)) << n;
}

// Each write lands on its own key. The neighbouring keys read below stay blank.
TEST(SettingsRecord, WritesReachTheKeyTheyName) {
  SettingsRecord record;
  SetSettingInt(record, "战斗速度", 5);
  SetSettingInt64(record, "斩妖好友ID", 5'000'000'000);
  SetSettingText(record, "膜拜人名", "名人");
  SetSettingIntList(record, "基础功伙伴", {3, 17});
  SetSettingBool(record, "活动计划外", true);

  EXPECT_EQ(SettingInt(record, "战斗速度"), 5);
  EXPECT_EQ(SettingInt(record, "暂停时间"), 0);
  EXPECT_EQ(SettingInt64(record, "斩妖好友ID"), 5'000'000'000);
  EXPECT_EQ(SettingText(record, "膜拜人名"), "名人");
  EXPECT_EQ(SettingText(record, "出售清单"), "");
  EXPECT_EQ(SettingIntList(record, "基础功伙伴"), (std::vector<int32_t>{3, 17}));
  EXPECT_TRUE(SettingIntList(record, "训练伙伴列表").empty());
  EXPECT_TRUE(SettingBool(record, "活动计划外"));
  EXPECT_FALSE(SettingBool(record, "自动跨服战场"));
}

TEST(SettingsRecord, BadTacticTextLeavesNoTable) {
  const SettingRow& row = BasicSettingRows()[static_cast<size_t>(SettingRowIndex("战术设置"))];
  // The text is cut off mid-object, so decoding still gives a JSON value but not an object and
  // with no members.
  const SettingValue value = DecodeSettingValue(row, "{'open':");
  ASSERT_TRUE(std::holds_alternative<protocol::JsonValue>(value));
  const int type = protocol::JsonGetType(std::get<protocol::JsonValue>(value));
  EXPECT_NE(type, protocol::kJsonObject);
  EXPECT_TRUE(protocol::JsonMemberNames(std::get<protocol::JsonValue>(value)).empty());
}

// A delay is the position of its combo's item ("不延时", "延时1秒" …): each reader
// gets it within the combo's items, whatever a hand-edited file holds.
TEST(SettingsRecord, AnIndexReadsWithinItsCombosItems) {
  struct Case {
    const char* key;
    int32_t stored;
    int32_t read;
  };
  // Out-of-range numbers clamp to the combo's items. For 兔帮踢馆延时, 11 reads 10 and -2 reads 0. For
  // 帮派学院延时, 6 and the int32 maximum both read 5. For 帮派上香类别, 3 reads 2.
  const Case cases[] = {
      {"兔帮踢馆延时", 10, 10},        {"兔帮踢馆延时", 11, 10}, {"兔帮踢馆延时", 4, 4},
      {"兔帮踢馆延时", -2, 0},         {"帮派学院延时", 5, 5},   {"帮派学院延时", 6, 5},
      {"帮派学院延时", 2147483647, 5}, {"守护圣地延时", 10, 10}, {"帮派上香类别", 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
    SettingsRecord record;
    SetSettingInt(record, c.key, c.stored);
    EXPECT_EQ(SettingIndex(record, c.key), c.read);
    // Clamping happens only when reading an index. SettingInt still returns the number as stored.
    EXPECT_EQ(SettingInt(record, c.key), c.stored) << "the record keeps what the file held";
  }
}

class SettingsMisuse : public ::testing::Test {
 protected:
  // The threadsafe style runs each death statement in a freshly started child process.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  SettingsRecord record_;
};

// Debug builds stop; release builds read blank values and drop the write.
TEST_F(SettingsMisuse, UnknownKeyStopsADebugBuild) {
  // In a debug build each statement must die with the key in its message. In a release build it
  // runs, so the inner check sees the blank value.
  EXPECT_DEBUG_DEATH(EXPECT_FALSE(SettingBool(record_, "不存在的键")), "不存在的键");
  EXPECT_DEBUG_DEATH(EXPECT_EQ(SettingText(record_, "没有"), ""), "没有");
  EXPECT_DEBUG_DEATH(SetSettingInt(record_, "不存在的键", 4), "不存在的键");
}

TEST_F(SettingsMisuse, KeyOfAnotherKindStopsADebugBuild) {
  EXPECT_DEBUG_DEATH(EXPECT_EQ(SettingInt(record_, "自动重连"), 0), "自动重连");
  EXPECT_DEBUG_DEATH(SetSettingText(record_, "战斗速度", "3"), "战斗速度");
  // The record still reads 0 either way: in a debug build the write died in the child, and in a
  // release build it was dropped.
  EXPECT_EQ(SettingInt(record_, "战斗速度"), 0);
}

TEST_F(SettingsMisuse, AnIndexOfARowWithoutItemsStopsADebugBuild) {
  // 战斗速度 is an int with no combo items, so asking for its index is misuse.
  EXPECT_DEBUG_DEATH(EXPECT_EQ(SettingIndex(record_, "战斗速度"), 0), "战斗速度");
}

TEST_F(SettingsMisuse, FlagOutOfRangeStopsADebugBuild) {
  // The cases are flag 6 of a five-flag family, flag 0 below the first number, and a flag read on
  // a bool row.
  EXPECT_DEBUG_DEATH(EXPECT_FALSE(SettingFlag(record_, "拦截商船_", 6)), "拦截商船_");
  EXPECT_DEBUG_DEATH(SetSettingFlag(record_, "拦截商船_", 0, true), "拦截商船_");
  EXPECT_DEBUG_DEATH(EXPECT_FALSE(SettingFlag(record_, "自动重连", 1)), "自动重连");
}

}  // namespace
}  // namespace session
