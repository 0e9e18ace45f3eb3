/*
 * Copies the basic settings between a session::SettingsRecord and the named controls of a widget
 * tree, in both directions. Each SettingRow names a control and a binding kind; ShowRow writes the
 * stored value into the control and ReadRow writes the control back into the value, both switching
 * on that kind and skipping a row whose control is missing or of another class. Rows and record
 * values are paired by position, up to the shorter of the two lists. Check lists and tree views
 * are handled alike through the Rows adapter.
 */
#include "ui/settings_binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSlider>
#include <QTreeWidget>
#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "protocol/json_value.h"
#include "session/setting_rows.h"
#include "session/setting_text.h"

namespace ui {

namespace {

using session::SettingBinding;
using session::SettingRow;
using session::SettingValue;

// The one combo that gets a fallback selection when its stored value is not among its items.
constexpr std::string_view kMultiMissionCombo = "设置_多人关卡列表框";

template <class T>
T* Control(const QWidget& root, std::string_view name) {
  return root.findChild<T*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Reads a setting held as either int64_t or int32_t as a 64-bit number; any other alternative
// yields 0.
int64_t AsWide(const SettingValue& value) {
  if (const auto* v = std::get_if<int64_t>(&value)) return *v;
  if (const auto* v = std::get_if<int32_t>(&value)) return *v;
  return 0;
}

// Keeps the value's current alternative: an int64_t stays wide, anything else becomes int32_t,
// narrowed with static_cast.
void StoreWide(SettingValue& value, int64_t wide) {
  if (std::holds_alternative<int64_t>(value)) {
    value = wide;
  } else {
    value = static_cast<int32_t>(wide);
  }
}

// Reads only an int32_t alternative; an int64_t value yields 0 here, unlike AsWide.
int32_t AsInt(const SettingValue& value) {
  const auto* v = std::get_if<int32_t>(&value);
  return v ? *v : 0;
}

// A check list is a QListWidget; the list view of the strengthening panel a QTreeWidget.
struct Rows {
  // When both controls are found, the list wins in every method.
  QListWidget* list = nullptr;
  QTreeWidget* tree = nullptr;

  int Count() const {
    if (list) return list->count();
    return tree ? tree->topLevelItemCount() : 0;
  }
  // Called only for i below Count(), which is 0 when neither control exists, so the tree is not
  // null when the list is.
  bool Ticked(int i) const {
    if (list) return list->item(i)->checkState() == Qt::Checked;
    return tree->topLevelItem(i)->checkState(0) == Qt::Checked;
  }
  void Tick(int i, bool on) const {
    const Qt::CheckState state = on ? Qt::Checked : Qt::Unchecked;
    if (list) {
      list->item(i)->setCheckState(state);
    } else {
      tree->topLevelItem(i)->setCheckState(0, state);
    }
  }
  // The item value sits under kItemValueRole; in the tree view it is read from column 0.
  int32_t Value(int i) const {
    if (list) return list->item(i)->data(kItemValueRole).toInt();
    return tree->topLevelItem(i)->data(0, kItemValueRole).toInt();
  }
  QString Text(int i) const {
    if (list) return list->item(i)->text();
    return tree->topLevelItem(i)->text(0);
  }
};

Rows FindRows(const QWidget& root, std::string_view name) {
  return {Control<QListWidget>(root, name), Control<QTreeWidget>(root, name)};
}

// A tactic counts as stored once the formation editor gave it a formation.
bool IsStoredTactic(const protocol::JsonValue& entry) {
  return protocol::JsonHasMember(entry, "pos0_role") != 0;
}

// Each row is looked up by its text; it is ticked only when that entry has "open" and a formation,
// so a row with no entry ends unticked.
void ShowTactics(const Rows& rows, const protocol::JsonValue& table) {
  for (int i = 0; i < rows.Count(); ++i) {
    const protocol::JsonValue entry = protocol::JsonGetMember(table, rows.Text(i).toStdString());
    bool on = false;
    if (protocol::JsonHasMember(entry, "open") && IsStoredTactic(entry)) {
      const protocol::JsonValue open = protocol::JsonGetMember(entry, "open");
      // A hand-edited "open" that is no boolean counts by its truth as a number.
      on = protocol::JsonGetType(open) == protocol::kJsonBool ? protocol::JsonAsInt(open) != 0
                                                              : protocol::JsonAsDouble(open) != 0;
    }
    rows.Tick(i, on);
  }
}

// Writes the tick back only for stored tactics, so entries without pos0_role never gain an "open"
// member.
void ReadTactics(const Rows& rows, protocol::JsonValue& table) {
  for (int i = 0; i < rows.Count(); ++i) {
    protocol::JsonValue entry = protocol::JsonGetMember(table, rows.Text(i).toStdString());
    // The entry shares its node with the table, so setting the member changes the table.
    if (IsStoredTactic(entry)) protocol::JsonSetMember(entry, "open", rows.Ticked(i));
  }
}

void ShowRow(QWidget& root, const SettingRow& row, SettingValue& value) {
  QWidget* widget = Control<QWidget>(root, row.control);
  if (!widget) return;
  // Blocks the widget's signals until the end of scope, so setting values here does not fire
  // handlers such as those ConnectSettingHandlers connects.
  const QSignalBlocker hold(widget);
  switch (row.binding) {
    case SettingBinding::kTick:
      // std::get throws std::bad_variant_access when the value holds another type, so each binding
      // kind needs its matching alternative in the row table.
      if (auto* box = qobject_cast<QCheckBox*>(widget)) box->setChecked(std::get<bool>(value));
      break;
    case SettingBinding::kNumber:
      if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(QString::number(AsInt(value)));
      break;
    case SettingBinding::kText:
      if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(Q(std::get<std::string>(value)));
      break;
    case SettingBinding::kSlider:
      if (auto* slider = qobject_cast<QSlider*>(widget)) slider->setValue(AsInt(value));
      break;
    case SettingBinding::kIndex:
      if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        const int index = AsInt(value);
        // An out-of-range index clears the selection instead of keeping the old one: 7 on a
        // five-item combo shows nothing.
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
      }
      break;
    case SettingBinding::kItemValue:
      if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        const int64_t wanted = AsWide(value);
        int found = -1;
        // The first item whose value equals the stored one wins.
        for (int i = 0; i < combo->count() && found < 0; ++i) {
          if (combo->itemData(i, kItemValueRole).toLongLong() == wanted) found = i;
        }
        if (found >= 0) {
          combo->setCurrentIndex(found);
        } else if (row.control == kMultiMissionCombo && combo->count() > 1) {
          combo->setCurrentIndex(1);
          StoreWide(value, 0);
        }
      }
      break;
    case SettingBinding::kItemText:
      if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // A text not found leaves the current selection as it was.
        const int found = combo->findText(Q(std::get<std::string>(value)), Qt::MatchExactly);
        if (found >= 0) combo->setCurrentIndex(found);
      }
      break;
    case SettingBinding::kRows: {
      const Rows rows = FindRows(root, row.control);
      const auto& flags = std::get<std::vector<bool>>(value);
      // Ticks only as many rows as both sides have; extra rows keep their state and extra flags go
      // unused.
      const int n = std::min(rows.Count(), static_cast<int>(flags.size()));
      for (int i = 0; i < n; ++i) rows.Tick(i, flags[static_cast<size_t>(i)]);
      break;
    }
    case SettingBinding::kValueList: {
      const Rows rows = FindRows(root, row.control);
      const auto& values = std::get<std::vector<int32_t>>(value);
      // A row is ticked when its item value appears anywhere in the stored list.
      for (int i = 0; i < rows.Count(); ++i) {
        rows.Tick(i, std::find(values.begin(), values.end(), rows.Value(i)) != values.end());
      }
      break;
    }
    case SettingBinding::kTactics:
      ShowTactics(FindRows(root, row.control), std::get<protocol::JsonValue>(value));
      break;
    case SettingBinding::kNone:
      break;
  }
}

void ReadRow(const QWidget& root, const SettingRow& row, SettingValue& value) {
  QWidget* widget = Control<QWidget>(root, row.control);
  if (!widget) return;
  switch (row.binding) {
    case SettingBinding::kTick:
      if (auto* box = qobject_cast<QCheckBox*>(widget)) value = box->isChecked();
      break;
    case SettingBinding::kNumber:
      if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // The box's text is decoded into its leading number.
        value = session::DecodeSettingInt(edit->text().toStdString());
      }
      break;
    case SettingBinding::kText:
      if (auto* edit = qobject_cast<QLineEdit*>(widget)) value = edit->text().toStdString();
      break;
    case SettingBinding::kSlider:
      if (auto* slider = qobject_cast<QSlider*>(widget))
        value = static_cast<int32_t>(slider->value());
      break;
    case SettingBinding::kIndex:
      if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        value = static_cast<int32_t>(combo->currentIndex());
      }
      break;
    case SettingBinding::kItemValue:
      // With no selection the setting keeps its previous value.
      if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->currentIndex() >= 0) {
        StoreWide(value, combo->currentData(kItemValueRole).toLongLong());
      }
      break;
    case SettingBinding::kItemText:
      if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->currentIndex() >= 0) {
        value = combo->currentText().toStdString();
      }
      break;
    case SettingBinding::kRows: {
      const Rows rows = FindRows(root, row.control);
      auto& flags = std::get<std::vector<bool>>(value);
      // The flag vector keeps its length: rows past its end are not read, and flags past the row
      // count keep their values.
      const int n = std::min(rows.Count(), static_cast<int>(flags.size()));
      for (int i = 0; i < n; ++i) flags[static_cast<size_t>(i)] = rows.Ticked(i);
      break;
    }
    case SettingBinding::kValueList: {
      const Rows rows = FindRows(root, row.control);
      // Rebuilt from scratch in row order, holding only the values of ticked rows.
      std::vector<int32_t> values;
      for (int i = 0; i < rows.Count(); ++i) {
        if (rows.Ticked(i)) values.push_back(rows.Value(i));
      }
      value = std::move(values);
      break;
    }
    case SettingBinding::kTactics:
      ReadTactics(FindRows(root, row.control), std::get<protocol::JsonValue>(value));
      break;
    case SettingBinding::kNone:
      break;
  }
}

}  // namespace

// The record is not const because the multi-mission fallback in ShowRow writes back into it.
void ShowSettingsInControls(QWidget& root, session::SettingsRecord& record) {
  const std::vector<SettingRow>& rows = session::BasicSettingRows();
  for (size_t i = 0; i < rows.size() && i < record.basic.size(); ++i) {
    ShowRow(root, rows[i], record.basic[i]);
  }
}

void ReadSettingsFromControls(const QWidget& root, session::SettingsRecord& record) {
  const std::vector<SettingRow>& rows = session::BasicSettingRows();
  for (size_t i = 0; i < rows.size() && i < record.basic.size(); ++i) {
    ReadRow(root, rows[i], record.basic[i]);
  }
}

}  // namespace ui
