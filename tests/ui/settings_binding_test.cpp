/*
 * Tests the binding between the basic settings table and the main window's controls in both
 * directions. Each test builds a WindowProgram, points its session at a settings file, loads the
 * file with LoadAccountSettings and shows it with ShowSettingsInControls. It then either reads the
 * controls back with ReadSettingsFromControls or presses 保存设置 and inspects the file's 基本设置
 * section. Items that a login would fill are supplied beforehand by FillCombo, FillRows and
 * FillTreeRows, because a value- or text-bound control can only show a stored value that is among
 * its items. The cases cover control kinds, defaults, save and reload, the tactics JSON,
 * hand-edited files, and values not among the items.
 */
#include "ui/settings_binding.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QTreeWidget>
#include <functional>
#include <string>

#include "platform/file_io.h"
#include "protocol/json_value.h"
#include "road/account_settings.h"
#include "session/setting_rows.h"
#include "session/settings_access.h"
#include "ui/window_fixture.h"

namespace ui {
namespace {

using session::SettingBinding;

// The "<missing>" default makes an absent key distinguishable from an empty value.
std::string FileValue(const std::filesystem::path& path, const std::string& key) {
  return platform::IniRead(path, "基本设置", key, "<missing>");
}

// Loads the record's file and shows it, as a game login does.
void LoadAndShow(WindowProgram& w) {
  // The record is loaded before it is shown. Any items the show has to match must already be in
  // their controls when this is called.
  session::LoadAccountSettings(w.Session());
  ShowSettingsInControls(w.window, w.Session().settings);
}

// Replaces the list's rows with checkable, unchecked items, each holding its value under
// kItemValueRole. A check-list value binding saves these values, not the row texts.
void FillRows(QListWidget* list, const std::vector<std::pair<const char*, int>>& rows) {
  list->clear();
  for (const auto& [text, value] : rows) {
    auto* item = new QListWidgetItem(QString::fromUtf8(text), list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(kItemValueRole, value);
  }
}

// Does the same for a tree: column 0 shows the position as text and also holds it as the item
// value.
void FillTreeRows(QTreeWidget* tree, const std::vector<int>& positions) {
  tree->clear();
  for (int pos : positions) {
    auto* item = new QTreeWidgetItem(tree, {QString::number(pos)});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    item->setData(0, kItemValueRole, pos);
  }
}

TEST(SettingsBinding, EveryBoundKeyHasItsControlOfTheRightKind) {
  WindowProgram w;
  int bound = 0;
  for (const session::SettingRow& row : session::BasicSettingRows()) {
    if (row.binding == SettingBinding::kNone) continue;
    ++bound;
    // Builds the name from data and size, so it does not depend on a terminator after the view.
    const QString name = QString::fromUtf8(row.control.data(), row.control.size());
    QWidget* control = w.window.findChild<QWidget*>(name);
    ASSERT_NE(control, nullptr) << row.key;
    // Compares exact class names, so a subclass of the expected control would not match.
    const char* cls = control->metaObject()->className();
    switch (row.binding) {
      case SettingBinding::kTick:
        EXPECT_STREQ(cls, "QCheckBox") << row.key;
        break;
      case SettingBinding::kNumber:
      case SettingBinding::kText:
        EXPECT_STREQ(cls, "QLineEdit") << row.key;
        break;
      case SettingBinding::kSlider:
        EXPECT_STREQ(cls, "QSlider") << row.key;
        break;
      case SettingBinding::kIndex:
      case SettingBinding::kItemValue:
      case SettingBinding::kItemText:
        EXPECT_STREQ(cls, "QComboBox") << row.key;
        break;
      case SettingBinding::kRows:
      case SettingBinding::kTactics:
        EXPECT_STREQ(cls, "QListWidget") << row.key;
        // Tactics lists have a fixed 20 rows. Other row lists have as many rows as the setting's
        // flag_count.
        EXPECT_EQ(static_cast<QListWidget*>(control)->count(),
                  row.binding == SettingBinding::kTactics ? 20 : row.flag_count)
            << row.key;
        break;
      case SettingBinding::kValueList:
        // A value list may be either kind of list widget.
        EXPECT_TRUE(std::string(cls) == "QListWidget" || std::string(cls) == "QTreeWidget")
            << row.key;
        break;
      case SettingBinding::kNone:
        break;
    }
  }
  // Every row but the three without a control: the section's 145 and the battlefield's two.
  EXPECT_EQ(bound, 145 + 2 - 3);
}

TEST(SettingsBinding, BlankAccountShowsTheTableDefaults) {
  WindowProgram w;
  w.UseSettingsFile();
  LoadAndShow(w);
  // Reading the controls back gives the defaults, row for row.
  session::SettingsRecord read = w.Session().settings;
  session::SettingsRecord blank;
  // Starts from the blank defaults, so the comparison passes only through values read back from
  // the controls.
  read.basic = blank.basic;
  ReadSettingsFromControls(w.window, read);
  const auto& rows = session::BasicSettingRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].binding == SettingBinding::kNone || rows[i].binding == SettingBinding::kItemValue ||
        rows[i].binding == SettingBinding::kItemText) {
      continue;  // no items before a login fills them: nothing to show
    }
    // Flag rows are compared as bool vectors, tactics rows are skipped, and every other kind is
    // compared by its encoded file text.
    if (rows[i].kind == session::SettingKind::kFlags) {
      EXPECT_EQ(std::get<std::vector<bool>>(read.basic[i]),
                std::get<std::vector<bool>>(w.Session().settings.basic[i]))
          << rows[i].key;
    } else if (rows[i].kind != session::SettingKind::kTactics) {
      EXPECT_EQ(session::EncodeSettingValue(read.basic[i]),
                session::EncodeSettingValue(w.Session().settings.basic[i]))
          << rows[i].key;
    }
  }
  // What the user sees of a few of them.
  EXPECT_TRUE(w.Find<QCheckBox>("设置_NPC对话框")->isChecked());
  EXPECT_FALSE(w.Find<QCheckBox>("设置_掉线重连框")->isChecked());
  EXPECT_EQ(w.Find<QLineEdit>("设置_日常悬赏等级框")->text(), QStringLiteral("10"));
  EXPECT_EQ(w.Find<QLineEdit>("设置_黑市物品清单框")->text(), QStringLiteral("阅历值,声望,友情点"));
  EXPECT_EQ(w.Find<QLineEdit>("设置_天下无双时间框")->text(), QStringLiteral("21:00"));
  EXPECT_EQ(w.Find<QSlider>("设置_战斗加速滑块条")->value(), 2);
  EXPECT_EQ(w.Find<QComboBox>("设置_守护圣地延时框")->currentText(), QStringLiteral("延时3秒"));
  EXPECT_EQ(w.Find<QComboBox>("设置_守护圣地场次框")->currentText(), QStringLiteral("优先上午"));
  auto* study = w.Find<QListWidget>("设置_武学列表框");
  // Every 武学 row defaults to ticked and every 礼券 row to unticked.
  for (int i = 0; i < study->count(); ++i) EXPECT_EQ(study->item(i)->checkState(), Qt::Checked);
  auto* coupons = w.Find<QListWidget>("设置_杂货商礼券商品框");
  for (int i = 0; i < coupons->count(); ++i) {
    EXPECT_EQ(coupons->item(i)->checkState(), Qt::Unchecked);
  }
}

// A value changed in its control survives 保存设置, the file and a reload into a
// new window.
TEST(SettingsBinding, ChangedValueSurvivesSaveFileAndReload) {
  // Each case has a name, a file key, a step that fills the items a login would supply, the change
  // made in the control, the text expected in the file, and a check on the reloaded window.
  struct Case {
    const char* name;
    const char* key;  // file key
    std::function<void(WindowProgram&)> fill;
    std::function<void(WindowProgram&)> change;
    const char* file_text;
    std::function<bool(WindowProgram&)> shown;
  };
  auto none = [](WindowProgram&) {};
  auto fill_towns = [](WindowProgram& w) {
    FillCombo(w.Find<QComboBox>("设置_影界城市框"), {{"最高影界", 0}, {"四", 4}, {"百", 100}});
  };
  auto fill_friends = [](WindowProgram& w) {
    // 1234567890123 does not fit in 32 bits, so the item value has to stay 64-bit through save and
    // reload.
    FillCombo(w.Find<QComboBox>("设置_斩妖好友列表框"),
              {{"随机人名", 0}, {"好友甲", 1234567890123LL}, {"好友乙", 42}});
    FillCombo(w.Find<QComboBox>("设置_好友送花列表框"),
              {{"随机人名", 0}, {"好友甲", 1234567890123LL}, {"好友乙", 42}});
  };
  auto fill_partners = [](WindowProgram& w) {
    FillRows(w.Find<QListWidget>("设置_训练队友框"),
             {{"甲Lv.1", 11}, {"乙Lv.2", 12}, {"丙Lv.3", 13}});
  };
  auto fill_equipment = [](WindowProgram& w) {
    FillTreeRows(w.Find<QTreeWidget>("设置_强化列表框"), {3, 517, 2});
  };
  const Case cases[] = {
      {"tick off to on", "自动开启宝箱", none,
       [](WindowProgram& w) { w.Find<QCheckBox>("设置_开启宝箱框")->setChecked(true); }, "真",
       [](WindowProgram& w) { return w.Find<QCheckBox>("设置_开启宝箱框")->isChecked(); }},
      {"tick on to off", "自动NPC对话", none,
       [](WindowProgram& w) { w.Find<QCheckBox>("设置_NPC对话框")->setChecked(false); }, "假",
       [](WindowProgram& w) { return !w.Find<QCheckBox>("设置_NPC对话框")->isChecked(); }},
      {"number with trailing text", "日常悬赏等级", none,
       [](WindowProgram& w) { w.Find<QLineEdit>("设置_日常悬赏等级框")->setText("25级"); }, "25",
       [](WindowProgram& w) {
         // After reload the field shows only 25: the 级 typed after the number was dropped when the
         // value was saved.
         return w.Find<QLineEdit>("设置_日常悬赏等级框")->text() == QStringLiteral("25");
       }},
      {"text", "膜拜人名", none,
       [](WindowProgram& w) { w.Find<QLineEdit>("设置_膜拜人名框")->setText("张三,李四"); },
       "张三,李四",
       [](WindowProgram& w) {
         return w.Find<QLineEdit>("设置_膜拜人名框")->text() == QStringLiteral("张三,李四");
       }},
      {"slider", "战斗速度", none,
       [](WindowProgram& w) { w.Find<QSlider>("设置_战斗加速滑块条")->setValue(5); }, "5",
       [](WindowProgram& w) { return w.Find<QSlider>("设置_战斗加速滑块条")->value() == 5; }},
      {"combo by index", "守护圣地BOSS", none,
       [](WindowProgram& w) { w.Find<QComboBox>("设置_守护圣地BOSS框")->setCurrentIndex(2); }, "2",
       [](WindowProgram& w) {
         // Index 2 reads back as 魔影-痛苦, because the file holds the position, not the text.
         return w.Find<QComboBox>("设置_守护圣地BOSS框")->currentText() ==
                QStringLiteral("魔影-痛苦");
       }},
      {"combo by index, none selected", "帮派学院延时", none,
       [](WindowProgram& w) { w.Find<QComboBox>("设置_帮派学院延时框")->setCurrentIndex(-1); },
       "-1",
       [](WindowProgram& w) {
         // A combo with no current item saves -1 and shows no item again after reload.
         return w.Find<QComboBox>("设置_帮派学院延时框")->currentIndex() == -1;
       }},
      {"combo by item value", "影界城市", fill_towns,
       [](WindowProgram& w) { w.Find<QComboBox>("设置_影界城市框")->setCurrentIndex(2); }, "100",
       [](WindowProgram& w) { return w.Find<QComboBox>("设置_影界城市框")->currentIndex() == 2; }},
      {"combo by 64-bit item value", "斩妖好友ID", fill_friends,
       [](WindowProgram& w) { w.Find<QComboBox>("设置_斩妖好友列表框")->setCurrentIndex(1); },
       "1234567890123",
       [](WindowProgram& w) {
         // Restored by item value: the loaded id equals item 1's 64-bit value, so item 1 becomes
         // current.
         return w.Find<QComboBox>("设置_斩妖好友列表框")->currentIndex() == 1;
       }},
      {"combo by text", "好友送花名单", fill_friends,
       [](WindowProgram& w) { w.Find<QComboBox>("设置_好友送花列表框")->setCurrentIndex(2); },
       "好友乙",
       [](WindowProgram& w) {
         // Restored by text: the file holds 好友乙, and the item with that text is selected.
         return w.Find<QComboBox>("设置_好友送花列表框")->currentIndex() == 2;
       }},
      {"check-list rows", "配合升级_4", none,
       [](WindowProgram& w) {
         // Item 3 is the fourth row, saved under 配合升级_4, so flag keys count rows from one.
         w.Find<QListWidget>("设置_配合列表框")->item(3)->setCheckState(Qt::Unchecked);
       },
       "假",
       [](WindowProgram& w) {
         // The neighbouring rows 2 and 4 stay ticked, showing that only the changed flag moved.
         auto* list = w.Find<QListWidget>("设置_配合列表框");
         return list->item(3)->checkState() == Qt::Unchecked &&
                list->item(2)->checkState() == Qt::Checked &&
                list->item(4)->checkState() == Qt::Checked;
       }},
      {"check-list values", "训练伙伴列表", fill_partners,
       [](WindowProgram& w) {
         auto* list = w.Find<QListWidget>("设置_训练队友框");
         list->item(0)->setCheckState(Qt::Checked);
         // The file holds the ticked rows' values, each followed by a comma: rows 0 and 2 give
         // "11,13,".
         list->item(2)->setCheckState(Qt::Checked);
       },
       "11,13,",
       [](WindowProgram& w) {
         auto* list = w.Find<QListWidget>("设置_训练队友框");
         return list->item(0)->checkState() == Qt::Checked &&
                list->item(1)->checkState() == Qt::Unchecked &&
                list->item(2)->checkState() == Qt::Checked;
       }},
      {"battlefield mine", "跨服战场矿点", none,
       [](WindowProgram& w) { w.Find<QComboBox>("设置_跨服战场矿点框")->setCurrentIndex(4); }, "4",
       [](WindowProgram& w) {
         // Index 4 reads back as 左下矿位.
         return w.Find<QComboBox>("设置_跨服战场矿点框")->currentText() ==
                QStringLiteral("左下矿位");
       }},
      {"battlefield attack", "跨服战场主动PK", none,
       [](WindowProgram& w) { w.Find<QCheckBox>("设置_跨服战场主动PK框")->setChecked(true); }, "真",
       [](WindowProgram& w) { return w.Find<QCheckBox>("设置_跨服战场主动PK框")->isChecked(); }},
      {"list-view values", "强化装备列表", fill_equipment,
       [](WindowProgram& w) {
         auto* tree = w.Find<QTreeWidget>("设置_强化列表框");
         tree->topLevelItem(1)->setCheckState(0, Qt::Checked);
         // Rows 1 and 2 hold 517 and 2, which are saved in row order as "517,2,".
         tree->topLevelItem(2)->setCheckState(0, Qt::Checked);
       },
       "517,2,",
       [](WindowProgram& w) {
         auto* tree = w.Find<QTreeWidget>("设置_强化列表框");
         return tree->topLevelItem(0)->checkState(0) == Qt::Unchecked &&
                tree->topLevelItem(1)->checkState(0) == Qt::Checked &&
                tree->topLevelItem(2)->checkState(0) == Qt::Checked;
       }},
  };
  for (const Case& c : cases) {
    // Keeps the saved file's bytes beyond the block, so the second program starts from exactly
    // what the first one wrote.
    std::string bytes;
    {
      // This program lives only inside the block, so it is gone before the reloaded one is built.
      WindowProgram w;
      const std::filesystem::path path = w.UseSettingsFile();
      w.Session().state = 2;
      // Items go in before loading, so value- and text-bound combos can find the stored value
      // among them.
      c.fill(w);
      LoadAndShow(w);
      c.change(w);
      ASSERT_TRUE(w.Click("保存设置")) << c.name;
      ASSERT_FALSE(w.qt_ui.boxes.empty()) << c.name;
      // The recorded box text carries its title, joined to the text by |.
      EXPECT_EQ(w.qt_ui.boxes.back(), "提示|保存脚本设置完成！") << c.name;
      EXPECT_EQ(FileValue(path, c.key), c.file_text) << c.name;
      ASSERT_EQ(platform::ReadFileBytes(path, bytes), platform::FileRead::kOk) << c.name;
    }
    WindowProgram reloaded;
    const std::filesystem::path path = reloaded.UseSettingsFile();
    // Puts the saved bytes into the new program's own settings file before anything is loaded from
    // it.
    ASSERT_TRUE(platform::WriteFileAtomically(path, bytes));
    // The reloaded window needs the same items, or a value-bound control could not show the saved
    // value.
    c.fill(reloaded);
    LoadAndShow(reloaded);
    EXPECT_TRUE(c.shown(reloaded)) << c.name;
  }
}

TEST(SettingsBinding, TacticTicksSaveOnlyForStoredFormations) {
  std::string bytes;
  {
    WindowProgram w;
    const std::filesystem::path path = w.UseSettingsFile();
    // Only 斩妖 has pos0_role; 影界 is open but lacks it.
    platform::IniWrite(path, "基本设置", "战术设置",
                       R"({"斩妖":{"open":false,"pos0_role":5},"影界":{"open":true}})");
    w.Session().state = 2;
    LoadAndShow(w);
    auto* list = w.Find<QListWidget>("设置_战术列表框");
    ASSERT_EQ(list->item(10)->text(), QStringLiteral("斩妖"));
    // Its open is false, so the stored formation starts unticked.
    EXPECT_EQ(list->item(10)->checkState(), Qt::Unchecked);
    // Without pos0_role an entry counts as not stored: shown unticked.
    EXPECT_EQ(list->item(11)->checkState(), Qt::Unchecked);
    list->item(10)->setCheckState(Qt::Checked);
    list->item(0)->setCheckState(Qt::Checked);  // 通用战术: no entry, the tick is not kept
    ASSERT_TRUE(w.Click("保存设置"));
    const std::string text = FileValue(path, "战术设置");
    protocol::JsonValue table;
    ASSERT_TRUE(protocol::JsonParse(table, text)) << text;
    const protocol::JsonValue entry = protocol::JsonGetMember(table, "斩妖");
    // open must be written as a JSON boolean, not a number, even though JsonMemberInt reads it as
    // 1.
    EXPECT_EQ(protocol::JsonGetType(protocol::JsonGetMember(entry, "open")), protocol::kJsonBool);
    EXPECT_EQ(protocol::JsonMemberInt(entry, "open"), 1) << text;
    // The rest of the entry survives the tick change: pos0_role keeps 5.
    EXPECT_EQ(protocol::JsonMemberInt(entry, "pos0_role"), 5) << text;
    EXPECT_FALSE(protocol::JsonHasMember(table, "通用战术")) << text;
    ASSERT_EQ(platform::ReadFileBytes(path, bytes), platform::FileRead::kOk);
  }
  WindowProgram reloaded;
  ASSERT_TRUE(platform::WriteFileAtomically(reloaded.UseSettingsFile(), bytes));
  LoadAndShow(reloaded);
  auto* list = reloaded.Find<QListWidget>("设置_战术列表框");
  // The reload shows the saved tick on row 10 and none on 通用战术.
  EXPECT_EQ(list->item(10)->checkState(), Qt::Checked);
  EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
}

TEST(SettingsBinding, HandEditedFileLoadsAndSavesWithoutLosingTheRest) {
  WindowProgram w;
  const std::filesystem::path path = w.UseSettingsFile();
  platform::IniDocument file;
  // A foreign section and an unknown key in 基本设置 must both survive the save.
  file.Write("其他工具", "窗口位置", "10,20");
  file.Write("基本设置", "旧版本的键", "保留");
  // An empty element in the list reads as 0, so "3,,17" gives {3, 0, 17}.
  file.Write("基本设置", "强化装备列表", "3,,17");
  // "1" is read as false and is saved back as 假.
  file.Write("基本设置", "自动日常奖励", "1");
  // A truncated JSON text, which fails to parse.
  file.Write("基本设置", "战术设置", "{\"斩妖\":{\"open\":tru");
  // A 64-bit id that matches no combo item, because none are filled.
  file.Write("基本设置", "斩妖好友ID", "9876543210123");
  ASSERT_TRUE(file.Save(path));
  w.Session().state = 2;
  LoadAndShow(w);

  const session::SettingsRecord& r = w.Session().settings;
  EXPECT_EQ(session::SettingIntList(r, "强化装备列表"), (std::vector<int32_t>{3, 0, 17}));
  EXPECT_FALSE(session::SettingBool(r, "自动日常奖励"));
  EXPECT_EQ(session::SettingInt64(r, "斩妖好友ID"), 9876543210123LL);
  EXPECT_FALSE(w.Find<QCheckBox>("设置_日常奖励框")->isChecked());

  ASSERT_TRUE(w.Click("保存设置"));
  const platform::IniDocument saved = platform::IniDocument::Load(path);
  EXPECT_EQ(saved.Read("其他工具", "窗口位置"), "10,20");
  EXPECT_EQ(saved.Read("基本设置", "旧版本的键"), "保留");
  EXPECT_EQ(saved.Read("基本设置", "自动日常奖励"), "假");
  // The text that did not parse goes back as it was, not as empty text.
  EXPECT_EQ(saved.Read("基本设置", "战术设置"), "{\"斩妖\":{\"open\":tru");
  // No friend item is selected yet: the 64-bit id stays whole.
  EXPECT_EQ(saved.Read("基本设置", "斩妖好友ID"), "9876543210123");
  // Every key of the section was written beside the unknown one.
  const std::vector<std::string> keys = saved.KeyNames("基本设置");
  // The section holds every table key plus the one unknown key, so the save leaves no bound key
  // out.
  EXPECT_EQ(keys.size(), session::BasicSettingFileKeys().size() + 1);
  for (const std::string& key : session::BasicSettingFileKeys()) {
    EXPECT_TRUE(saved.HasKey("基本设置", key)) << key;
  }
}

TEST(SettingsBinding, ItemValueNotAmongTheItems) {
  WindowProgram w;
  const std::filesystem::path path = w.UseSettingsFile();
  // 12345 matches no item of the multi-player combo, and 77 matches none of the town combo.
  platform::IniWrite(path, "基本设置", "多人副本类型", "12345");
  platform::IniWrite(path, "基本设置", "影界城市", "77");
  FillCombo(w.Find<QComboBox>("设置_多人关卡列表框"),
            {{"随机副本", -1}, {"最高副本", 0}, {"山洞", 7}});
  auto* towns = w.Find<QComboBox>("设置_影界城市框");
  FillCombo(towns, {{"最高影界", 0}, {"四", 4}});
  // The town combo is put on item 1 (value 4) before loading, to show that a miss leaves it there.
  towns->setCurrentIndex(1);
  LoadAndShow(w);
  // The multi-player picker falls back to "最高副本" and the setting to 0.
  EXPECT_EQ(w.Find<QComboBox>("设置_多人关卡列表框")->currentIndex(), 1);
  EXPECT_EQ(session::SettingInt(w.Session().settings, "多人副本类型"), 0);
  // Any other picker keeps what it showed.
  EXPECT_EQ(towns->currentIndex(), 1);
  EXPECT_EQ(session::SettingInt(w.Session().settings, "影界城市"), 77);
  // Reading the controls back replaces the unmatched 77 with the shown item's value, 4.
  ReadSettingsFromControls(w.window, w.Session().settings);
  EXPECT_EQ(session::SettingInt(w.Session().settings, "影界城市"), 4);
}

}  // namespace
}  // namespace ui
