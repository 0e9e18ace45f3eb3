// The log box of the real main window at its own size: whatever squeezes the window (the
// battle speed's warning, the ad frame, a taller tab page), the log group keeps its height
// and the newest line stays whole at the bottom of the box.

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <string>

#include "app/log_writer.h"
#include "app/program_context.h"
#include "shots.h"
#include "ui/skin.h"
#include "window_fixture.h"

namespace ui {
namespace {

void Pump() {
  for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
}

// Where the newest line lies in the box's viewport.
QRectF NewestLineInView(const QTextEdit* box) {
  QTextBlock block = box->document()->lastBlock();
  // The newest line is followed by the empty one its line break opens.
  while (block.isValid() && block.text().isEmpty()) block = block.previous();
  if (!block.isValid()) return {};
  return box->document()->documentLayout()->blockBoundingRect(block).translated(
      0, -box->verticalScrollBar()->value());
}

struct LogBoxWindow {
  LogBoxWindow() {
    w.window.show();
    Pump();
    group = w.Find<QGroupBox>("日志分组框");
  }
  // Adds lines, one of them long enough to wrap, then checks the newest one.
  void Add(int lines, const std::string& what) {
    for (int i = 0; i < lines; ++i) {
      app::LogLine(w.Session(), "[系统]", what + "第" + std::to_string(++added) + "行");
    }
    Pump();
  }
  void ExpectNewestLineWhole(const std::string& when) {
    SCOPED_TRACE(when);
    const QTextEdit* box = w.window.LogBox();
    const QRectF line = NewestLineInView(box);
    ASSERT_FALSE(line.isEmpty());
    // Scrolled to its end: the empty line below the newest one is in view as well.
    EXPECT_EQ(box->verticalScrollBar()->value(), box->verticalScrollBar()->maximum());
    EXPECT_GE(line.top(), 0) << line.top();
    EXPECT_LE(line.bottom(), box->viewport()->height())
        << "the newest line ends at " << line.bottom() << " in a view of "
        << box->viewport()->height();
    // Seven rows of text: six lines whole above the empty one after the newest.
    const qreal row = box->document()->firstBlock().layout()->lineAt(0).height();
    EXPECT_GE(box->viewport()->height(), 7 * row);
    EXPECT_EQ(group->height(), group_height) << "the log group changed its height";
  }

  WindowProgram w;
  QGroupBox* group = nullptr;
  int group_height = 0;
  int added = 0;
};

// In either skin state: the skin's frames and titles take their own room.
class LogBoxInSkin : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) AttachSkin();
  }
  void TearDown() override { DetachSkin(); }
};

TEST_P(LogBoxInSkin, TheNewestLineStaysWholeAndTheGroupKeepsItsHeight) {
  LogBoxWindow l;
  ASSERT_NE(l.group, nullptr);
  l.group_height = l.group->height();
  l.Add(30, "开始");
  l.ExpectNewestLineWhole("lines added");

  // The top battle speed shows its warning on 其他设置, which makes that page taller.
  QTabWidget* tabs = l.w.window.Tabs();
  tabs->setCurrentWidget(l.w.Find<QWidget>("其他设置页"));
  l.w.UseSettingsFile();
  l.w.Session().state = 2;
  auto* speed = l.w.Find<QSlider>("设置_战斗加速滑块条");
  speed->setValue(speed->maximum());
  Pump();
  ASSERT_TRUE(l.w.Find<QLabel>("速度提示标签")->isVisible());
  l.ExpectNewestLineWhole("the speed warning shown");
  l.Add(1, "速度");
  l.ExpectNewestLineWhole("a line after the speed warning");
  SaveShot(l.w.window, "log-box-speed-warning.png");

  // The ad frame above the tabs.
  l.w.program.context().globals.ad_texts = {"新版本上线，欢迎体验"};
  ShowVersionStatus(l.w.window);
  Pump();
  ASSERT_TRUE(l.w.Find<QWidget>("广告外形框")->isVisible());
  l.ExpectNewestLineWhole("the ad frame shown");
  SaveShot(l.w.window, "log-box-ad-frame.png");

  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    Pump();
    l.ExpectNewestLineWhole("tab " + tabs->tabText(i).toStdString());
    EXPECT_EQ(l.w.window.size(), QSize(926, 680)) << tabs->tabText(i).toStdString();
    l.Add(2, tabs->tabText(i).toStdString());
    l.ExpectNewestLineWhole("lines added on tab " + tabs->tabText(i).toStdString());
  }

  // A narrower window wraps the long lines anew.
  std::string wide;
  for (int i = 0; i < 12; ++i) wide += "长长的一行日志，";
  l.Add(3, wide);
  l.w.window.resize(1260, 680);
  Pump();
  l.ExpectNewestLineWhole("the window made wider");
  l.w.window.resize(926, 680);
  Pump();
  l.ExpectNewestLineWhole("the window back at its own width");
  SaveShot(l.w.window, GetParam() ? "log-box-last-tab-skin.png" : "log-box-last-tab.png");
}

INSTANTIATE_TEST_SUITE_P(BothSkinStates, LogBoxInSkin, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Skin" : "NoSkin");
                         });

TEST(LogBox, ALineScrolledToByTheUserStaysWhenTheWindowChanges) {
  LogBoxWindow l;
  l.Add(30, "开始");
  QScrollBar* bar = l.w.window.LogBox()->verticalScrollBar();
  bar->setValue(bar->maximum() / 2);
  const int read = bar->value();
  l.w.program.context().globals.ad_texts = {"新版本上线，欢迎体验"};
  ShowVersionStatus(l.w.window);
  Pump();
  l.w.window.Tabs()->setCurrentIndex(l.w.window.Tabs()->count() - 1);
  Pump();
  EXPECT_EQ(bar->value(), read);
}

}  // namespace
}  // namespace ui
