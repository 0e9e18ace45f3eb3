#pragma once

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTreeWidget>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_context.h"
#include "session/game_session.h"
#include "ui/settings_binding.h"

namespace ui {

// What the panels share: controls found by objectName under a root widget, rows
// that carry an item value, and texts shown as plain text only.

template <typename T>
T* FindControl(const QWidget& root, std::string_view name) {
  return root.findChild<T*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

inline QString QText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A label's caption; server texts never become markup. The program's line
// breaks are CR LF, the label wants LF.
inline void SetPlainLabel(QLabel* label, std::string_view text) {
  if (!label) return;
  QString caption = QText(text);
  caption.remove(QLatin1Char('\r'));
  label->setTextFormat(Qt::PlainText);
  label->setText(caption);
}

// Appends a row of cells to a list view; the row carries `value` as its item value.
inline QTreeWidgetItem* AppendValueRow(QTreeWidget* list, const std::vector<std::string>& cells,
                                       int64_t value) {
  if (!list) return nullptr;
  QStringList texts;
  for (const std::string& cell : cells) texts << QString::fromStdString(cell);
  auto item = std::make_unique<QTreeWidgetItem>(texts);
  item->setData(0, kItemValueRole, QVariant::fromValue<qlonglong>(value));
  QTreeWidgetItem* row = item.get();
  list->addTopLevelItem(item.release());  // the list owns it
  return row;
}

// The list asks its layout for the width that shows all its columns side by side.
inline void ReserveRoomForColumns(QTreeWidget* list) {
  if (!list) return;
  list->setMinimumWidth(list->header()->length() + 2 * list->frameWidth() +
                        list->verticalScrollBar()->sizeHint().width());
}

// Columns keep their set widths as a minimum and grow to show every cell whole; the
// list keeps room for them all.
inline void WidenColumnsToContents(QTreeWidget* list) {
  if (!list) return;
  for (int c = 0; c < list->columnCount(); ++c) {
    if (list->isColumnHidden(c)) continue;
    const int set = list->columnWidth(c);
    list->resizeColumnToContents(c);
    if (list->columnWidth(c) < set) list->setColumnWidth(c, set);
  }
  ReserveRoomForColumns(list);
}

inline int64_t RowValue(const QTreeWidgetItem* row) {
  return row ? row->data(0, kItemValueRole).toLongLong() : 0;
}

// The selected row of a list view; null when none is.
inline QTreeWidgetItem* SelectedRow(const QTreeWidget* list) {
  if (!list) return nullptr;
  const QList<QTreeWidgetItem*> rows = list->selectedItems();
  return rows.isEmpty() ? nullptr : rows.front();
}

// The program's current session while it is in game (state 2) or plays (3); the
// manual buttons do nothing otherwise.
inline std::shared_ptr<session::GameSession> SessionInGame() {
  if (!app::HasProgram()) return nullptr;
  std::shared_ptr<session::GameSession> s = app::Program().session;
  if (!s || (s->state != 2 && s->state != 3)) return nullptr;
  return s;
}

}  // namespace ui
