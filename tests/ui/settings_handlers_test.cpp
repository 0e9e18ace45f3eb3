/*
 * Drives the settings controls of the main window and checks both the in-memory settings record
 * and the INI file on disk. Each test builds its own WindowProgram, points it at a fresh settings
 * file with UseSettingsFile, sets the session state, and then acts on controls found by object
 * name. Message boxes are observed through qt_ui.boxes and log lines through the window's log box.
 * The cases cover which states write a change to the file at once, the speed warning label,
 * loading another script file and its dialog, and a save that fails.
 */
#include "ui/settings_handlers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "road/account_settings.h"
#include "session/settings_access.h"
#include "ui/settings_binding.h"
#include "ui/shots.h"
#include "ui/window_fixture.h"

namespace ui {
namespace {

// Reads one key of the 基本设置 section with the literal <missing> as the fallback, so a key never
// written can be told apart from one written with an empty value.
std::string FileValue(const std::filesystem::path& path, const char* key) {
  return platform::IniRead(path, "基本设置", key, "<missing>");
}

TEST(SettingsHandlers, StoredAtOnceOnlyInGame) {
  struct Case {
    int state;
    bool written;
  };
  // States 0 and 1 only take the interval into the record. States 2, 3 and 4 also take the tick
  // and the slider, and write all three keys to the file.
  for (const Case& c :
       {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}, Case{4, true}}) {
    WindowProgram w;
    const std::filesystem::path path = w.UseSettingsFile();
    w.Session().state = c.state;
    w.window.show();

    auto* tick = w.Find<QCheckBox>("设置_掉线重连框");
    QTest::mouseClick(tick, Qt::LeftButton);
    auto* interval = w.Find<QLineEdit>("设置_重连间隔框");
    // Clearing first makes the typed text exactly 15min. The stored 15 below shows that the
    // trailing letters are dropped when the text is read as a number.
    interval->clear();
    QTest::keyClicks(interval, "15min");
    auto* slider = w.Find<QSlider>("设置_战斗加速滑块条");
    // A programmatic setValue is enough to reach the handler, since the record is expected to hold
    // 4 afterwards in the writing states.
    slider->setValue(4);

    const session::SettingsRecord& r = w.Session().settings;
    // The interval reaches the record whatever the state.
    EXPECT_EQ(session::SettingInt(r, "重连间隔"), 15) << c.state;
    // For the states that do not write, the tick and the speed keep their record values of false
    // and 0.
    EXPECT_EQ(session::SettingBool(r, "自动重连"), c.written) << c.state;
    EXPECT_EQ(session::SettingInt(r, "战斗速度"), c.written ? 4 : 0) << c.state;
    EXPECT_EQ(FileValue(path, "重连间隔"), c.written ? "15" : "<missing>") << c.state;
    EXPECT_EQ(FileValue(path, "自动重连"), c.written ? "真" : "<missing>") << c.state;
    EXPECT_EQ(FileValue(path, "战斗速度"), c.written ? "4" : "<missing>") << c.state;
    // Nothing else of the section was written.
    EXPECT_EQ(FileValue(path, "自动NPC对话"), "<missing>") << c.state;
  }
}

TEST(SettingsHandlers, TopSpeedShowsTheWarningWhichStays) {
  WindowProgram w;
  w.UseSettingsFile();
  w.Session().state = 2;
  auto* slider = w.Find<QSlider>("设置_战斗加速滑块条");
  auto* note = w.Find<QLabel>("速度提示标签");
  EXPECT_TRUE(note->isHidden());
  // A value of 5 still leaves the label hidden, so only the slider's maximum shows it.
  slider->setValue(5);
  EXPECT_TRUE(note->isHidden());
  slider->setValue(slider->maximum());
  EXPECT_FALSE(note->isHidden());
  EXPECT_EQ(note->text().toStdString(),
            "注意：\n\n游戏速度设置最大时,挂机可能会封体力!\n守护战斗伤害只有正常的10%!\n\n");
  // Moving back down to 2 does not hide the warning again.
  slider->setValue(2);
  EXPECT_FALSE(note->isHidden());
}

TEST(SettingsHandlers, ShowingSettingsWritesNothing) {
  WindowProgram w;
  const std::filesystem::path path = w.UseSettingsFile();
  w.Session().state = 2;
  // The speed and interval are put straight into the record, so that ShowSettingsInControls is the
  // only thing that touches the controls.
  session::SetSettingInt(w.Session().settings, "战斗速度", 6);
  session::SetSettingInt(w.Session().settings, "重连间隔", 9);
  // Filling the controls from the record must not go through the write-at-once handlers: the
  // slider shows 6, yet no file is created and the warning stays hidden.
  ShowSettingsInControls(w.window, w.Session().settings);
  EXPECT_EQ(w.Find<QSlider>("设置_战斗加速滑块条")->value(), 6);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(w.Find<QLabel>("速度提示标签")->isHidden());
}

TEST(SettingsHandlers, LoadScriptRefusedOutsideTheGame) {
  for (int state : {0, 1, 4}) {
    WindowProgram w;
    bool asked = false;
    w.Session().state = state;
    // The file chooser is passed in as a callback; asked records whether it was ever called.
    OnLoadScriptClicked(w.window, [&](QWidget*) {
      asked = true;
      return QString();
    });
    EXPECT_FALSE(asked) << state;
    ASSERT_EQ(w.qt_ui.boxes.size(), 1u) << state;
    // The refusal comes before the chooser is called and gives exactly one prompt box.
    EXPECT_EQ(w.qt_ui.boxes[0], "提示|请登录完游戏后再加载");
  }
}

TEST(SettingsHandlers, LoadScriptSwitchesTheFileForLoadingAndSaving) {
  WindowProgram w;
  const std::filesystem::path own = w.UseSettingsFile();
  w.Session().state = 3;
  // The other script lies in the run folder, apart from the file made by UseSettingsFile, and
  // holds two keys that differ from the controls' values.
  const std::filesystem::path other = w.program.RunDir() / "其他脚本.ini";
  platform::IniWrite(other, "基本设置", "自动开启宝箱", "真");
  platform::IniWrite(other, "基本设置", "宝箱清单", "银宝箱");

  // A cancel changes nothing.
  OnLoadScriptClicked(w.window, [](QWidget*) { return QString(); });
  EXPECT_EQ(w.Session().settings.settings_path, own.string());

  // Choosing the file makes it the settings path, loads its two keys into the tick and the list
  // field, and logs the completion line.
  OnLoadScriptClicked(w.window, [&](QWidget*) { return QString::fromStdString(other.string()); });
  EXPECT_EQ(w.Session().settings.settings_path, other.string());
  EXPECT_TRUE(w.Find<QCheckBox>("设置_开启宝箱框")->isChecked());
  EXPECT_EQ(w.Find<QLineEdit>("宝箱_清单框")->text(), QStringLiteral("银宝箱"));
  EXPECT_NE(w.window.LogBox()->toPlainText().indexOf(QStringLiteral("[系统]加载设置完成")), -1);

  w.Find<QLineEdit>("宝箱_清单框")->setText(QStringLiteral("金宝箱"));
  // The save goes to the loaded file, and the file given by UseSettingsFile is still not created.
  ASSERT_TRUE(w.Click("保存设置"));
  EXPECT_EQ(platform::IniRead(other, "基本设置", "宝箱清单"), "金宝箱");
  EXPECT_FALSE(std::filesystem::exists(own));
}

// 载入脚本 opens where the account files are, and shows each file's name whole.
TEST(SettingsHandlers, TheScriptDialogOpensInTheSettingFolderWithItsColumnsReadable) {
  WindowProgram w;
  // An account kept under its nickname has a long file name.
  const std::filesystem::path account =
      w.UseSettingsFile("JB_S12_%E9%80%8D%E9%81%A5%E5%89%91%E5%AE%A2.ini");
  platform::IniWrite(account, "基本设置", "自动开启宝箱", "真");
  w.window.show();
  QString folder;
  int rows = 0;
  // The dialog is modal, so ChooseScriptFile below blocks in its own event loop. This zero-delay
  // timer runs inside that loop, inspects the active modal dialog and rejects it, which lets the
  // call return.
  QTimer::singleShot(0, &w.window, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    folder = dialog->directory().absolutePath();
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    // The folder is read on a thread of the file model's own.
    QElapsedTimer clock;
    clock.start();
    // Waits up to 5000 ms for the model to list any row. The extra processEvents after the loop
    // lets events still pending be handled before the rows are counted.
    while (view->model()->rowCount(view->rootIndex()) == 0 && clock.elapsed() < 5000) {
      QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    rows = view->model()->rowCount(view->rootIndex());
    EXPECT_TRUE(view->isVisible()) << "the list of names, sizes, kinds and dates";
    {
      const QHeaderView* header = view->header();
      // Every visible column must be at least as wide as its title text and as the widest cell it
      // asks for. All the columns together must also fit in the viewport.
      for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c)) continue;
        const QString title = view->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_LE(header->fontMetrics().horizontalAdvance(title), header->sectionSize(c))
            << title.toStdString();
        // Public in the base class: the width the column's cells ask for.
        EXPECT_LE(static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(c),
                  header->sectionSize(c))
            << title.toStdString();
      }
      EXPECT_LE(header->length(), view->viewport()->width());
    }
    SaveShot(*dialog, "script-dialog.png");
    dialog->reject();
  });
  // Rejecting the dialog gives an empty name. The dialog opened in the Setting folder under the
  // run folder, which holds only the one account file.
  EXPECT_TRUE(ChooseScriptFile(&w.window).isEmpty());
  EXPECT_EQ(folder.toStdString(), (w.program.RunDir() / "Setting").string());
  EXPECT_EQ(rows, 1);
}

TEST(SettingsHandlers, FailedSaveIsNotReportedAsDone) {
  WindowProgram w;
  w.Session().state = 2;
  // A settings path in a folder that does not exist cannot be written.
  w.Session().settings.settings_path = (w.program.RunDir() / "无此目录" / "JB.ini").string();
  ASSERT_TRUE(w.Click("保存设置"));
  ASSERT_EQ(w.qt_ui.boxes.size(), 1u);
  // The failure gives a single prompt box and an error line in the log.
  EXPECT_EQ(w.qt_ui.boxes[0], "提示|保存脚本设置失败！");
  EXPECT_NE(w.window.LogBox()->toPlainText().indexOf(QStringLiteral("[错误]保存设置失败")), -1);
}

}  // namespace
}  // namespace ui
