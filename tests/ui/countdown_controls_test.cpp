// The second tick's countdowns drawn into the real main window's time tab.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTreeWidget>

#include "engine/second_tick.h"
#include "window_fixture.h"

namespace ui {
namespace {

// The label counts 00:00:02 down to 00:00:00 and then stays there. The first row's cell goes from
// 00:00:01 to 00:00:00 and stays. The empty cell of the second row is left empty instead of being
// turned into a time.
TEST(CountdownControls, TheTickCountsTheTimeTabDown) {
  WindowProgram p;
  auto* label = p.Find<QLabel>("练功时间");
  auto* list = p.Find<QTreeWidget>("强化时间_列表框");
  ASSERT_NE(label, nullptr);
  ASSERT_NE(list, nullptr);
  label->setText(QStringLiteral("00:00:02"));
  platform::Ui().ClearList("强化时间_列表框");
  platform::Ui().AppendListRow("强化时间_列表框", {"武器", "00:00:01"});
  platform::Ui().AppendListRow("强化时间_列表框", {"衣服", ""});
  ASSERT_EQ(list->topLevelItemCount(), 2);

  const char* const expected_label[] = {"00:00:01", "00:00:00", "00:00:00"};
  // A free queue's time stays "00:00:00", as the labels do.
  const char* const expected_cell[] = {"00:00:00", "00:00:00", "00:00:00"};
  for (int second = 0; second < 3; ++second) {
    engine::CountDownLabel("练功时间");
    // Only column 1 counts down. Column 0's 武器 is left untouched.
    engine::CountDownListColumn("强化时间_列表框", 1);
    EXPECT_EQ(label->text().toStdString(), expected_label[second]) << second;
    EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), expected_cell[second]) << second;
    EXPECT_EQ(list->topLevelItem(1)->text(1).toStdString(), "") << second;
  }
  EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("武器"));

  platform::Ui().ClearList("强化时间_列表框");
  EXPECT_EQ(list->topLevelItemCount(), 0);
}

// Names that match no control take writes without effect and read as empty or zero. A row past the
// end of a real list also reads empty.
TEST(CountdownControls, ControlsThatDoNotExistReadEmptyAndIgnoreWrites) {
  WindowProgram p;
  platform::UiServices& ui = platform::Ui();
  ui.SetLabelText("没有这个标签", "00:00:05");
  ui.AppendListRow("没有这个列表", {"a"});
  EXPECT_EQ(ui.LabelText("没有这个标签"), "");
  EXPECT_EQ(ui.ListRowCount("没有这个列表"), 0);
  EXPECT_EQ(ui.ListCellText("强化时间_列表框", 5, 1), "");
}

}  // namespace
}  // namespace ui
