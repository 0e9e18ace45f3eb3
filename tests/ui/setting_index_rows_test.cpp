// The rows read as a combo's item position bound their values by the combo's items: the
// settings table and the window must agree on how many there are.
#include <gtest/gtest.h>

#include <QComboBox>
#include <string>

#include "session/setting_rows.h"
#include "session/settings_access.h"
#include "ui/window_fixture.h"

namespace ui {
namespace {

TEST(SettingIndexRows, EachIndexRowCountsItsCombosItems) {
  WindowProgram w;
  int rows = 0;
  for (const session::SettingRow& row : session::BasicSettingRows()) {
    if (row.binding != session::SettingBinding::kIndex) continue;
    ++rows;
    auto* combo = w.Find<QComboBox>(std::string(row.control).c_str());
    ASSERT_NE(combo, nullptr) << row.key;
    EXPECT_EQ(row.items, combo->count()) << row.key;
  }
  EXPECT_EQ(rows, 12);
}

// A delay's item position is its seconds, up to the last item: what the routines wait.
TEST(SettingIndexRows, ADelaysItemPositionIsItsSeconds) {
  WindowProgram w;
  for (const char* key : {"守护圣地延时", "兔帮踢馆延时", "帮派学院延时"}) {
    SCOPED_TRACE(key);
    const session::SettingRow& row =
        session::BasicSettingRows()[static_cast<size_t>(session::SettingRowIndex(key))];
    auto* combo = w.Find<QComboBox>(std::string(row.control).c_str());
    ASSERT_NE(combo, nullptr);
    ASSERT_GT(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0).toStdString(), "不延时");
    for (int i = 1; i < combo->count(); ++i) {
      EXPECT_EQ(combo->itemText(i).toStdString(), "延时" + std::to_string(i) + "秒");
    }
    const int last = combo->count() - 1;
    session::SetSettingInt(w.Session().settings, key, last + 7);
    EXPECT_EQ(session::SettingIndex(w.Session().settings, key), last);
  }
}

}  // namespace
}  // namespace ui
