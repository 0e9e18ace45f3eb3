#pragma once

// Checks that a window shows what it holds: every control inside its parent and inside
// the window, every text whole and drawn by the control's own font, every list column in
// view, every combo item and every fixed list row readable.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRawFont>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTreeWidget>
#include <string>

namespace ui {

inline std::string Name(const QWidget* w) { return w->objectName().toStdString(); }

// Every character of the text is in the widget's font: none is taken from a fallback font
// with other line heights and strokes.
inline void ExpectDrawnByOwnFont(const QWidget* w, const QString& text) {
  const QRawFont font = QRawFont::fromFont(w->font());
  QString missing;
  for (const char32_t c : text.toUcs4()) {
    if (c != U'\n' && c != U' ' && !font.supportsCharacter(c)) missing += QString::fromUcs4(&c, 1);
  }
  EXPECT_TRUE(missing.isEmpty()) << Name(w) << " draws " << missing.toStdString() << " of "
                                 << text.toStdString() << " with another font than "
                                 << font.familyName().toStdString();
}

// The text a label shows: blank lines at the end of a top-aligned text take no room that
// is seen; any other alignment places the text by its whole height.
inline QString ShownText(const QLabel* label) {
  QString text = label->text();
  if (!(label->alignment() & Qt::AlignTop)) return text;
  while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text;
}

inline void ExpectLabelFits(const QLabel* label) {
  const QString text = ShownText(label);
  if (text.isEmpty()) return;
  const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                    -label->margin(), -label->margin());
  QSize needed;
  const bool rich = label->textFormat() == Qt::RichText ||
                    (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
  if (label->wordWrap()) {
    needed = QSize(0, label->heightForWidth(label->width()));
  } else if (rich) {
    needed = label->minimumSizeHint();
  } else {
    needed = label->fontMetrics().size(0, text);
  }
  EXPECT_LE(needed.width(), room.width()) << Name(label) << ": " << text.toStdString();
  EXPECT_LE(needed.height(), room.height()) << Name(label) << ": " << text.toStdString();
  if (!rich) ExpectDrawnByOwnFont(label, text);
}

// Whichever item is chosen, its text shows whole.
inline void ExpectComboTextFits(const QComboBox* box) {
  QStyleOptionComboBox option;
  option.initFrom(box);
  option.editable = box->isEditable();
  const QRect field =
      box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
  for (int i = 0; i < box->count(); ++i) {
    EXPECT_LE(box->fontMetrics().horizontalAdvance(box->itemText(i)), field.width())
        << Name(box) << ": " << box->itemText(i).toStdString();
  }
}

// Every column in view at once, each wide enough for its header and its cells.
inline void ExpectColumnsVisible(const QTreeWidget* list) {
  const QHeaderView* header = list->header();
  EXPECT_LE(header->length(), list->viewport()->width()) << Name(list);
  for (int c = 0; c < list->columnCount(); ++c) {
    if (list->isColumnHidden(c)) continue;
    // Public in the base class: the width the column's cells ask for.
    const auto* view = static_cast<const QAbstractItemView*>(list);
    EXPECT_LE(view->sizeHintForColumn(c), list->columnWidth(c)) << Name(list) << " column " << c;
    const int title = list->fontMetrics().horizontalAdvance(list->headerItem()->text(c)) +
                      2 * list->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    EXPECT_LE(title, list->columnWidth(c)) << Name(list) << " header " << c;
  }
}

// Items wide enough for their texts; a list of up to ten fixed items shows them all.
inline void ExpectItemsVisible(const QListWidget* list) {
  EXPECT_LE(list->sizeHintForColumn(0), list->viewport()->width()) << Name(list);
  if (list->count() == 0 || list->count() > 10) return;
  const QRect last = list->visualItemRect(list->item(list->count() - 1));
  EXPECT_LE(last.bottom(), list->viewport()->height()) << Name(list) << " shows its last row cut";
  EXPECT_GE(last.top(), 0) << Name(list);
}

// The tab bar shows every title whole, with no scroll arrows.
inline void ExpectEveryTabTitle(const QTabWidget* tabs) {
  const QTabBar* bar = tabs->tabBar();
  for (const QAbstractButton* arrow : bar->findChildren<QAbstractButton*>()) {
    EXPECT_FALSE(arrow->isVisible()) << "the tab bar scrolls";
  }
  for (int i = 0; i < tabs->count(); ++i) {
    const QRect tab = bar->tabRect(i);
    EXPECT_LE(tab.right(), bar->width() - 1) << tabs->tabText(i).toStdString();
    EXPECT_LE(bar->fontMetrics().horizontalAdvance(tabs->tabText(i)), tab.width())
        << tabs->tabText(i).toStdString();
    ExpectDrawnByOwnFont(bar, tabs->tabText(i));
  }
}

// Each control shown in the window lies inside its parent and inside the window, and
// shows its text whole.
inline void ExpectControlsReadable(const QWidget& window) {
  const QRect whole = window.rect();
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&window) || w->objectName().startsWith(QLatin1String("qt_"))) continue;
    const bool control =
        qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
        qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
        qobject_cast<const QGroupBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w);
    // The parts of lists, combos and tab bars are theirs to place.
    const QWidget* parent = w->parentWidget();
    if (!control || qobject_cast<const QAbstractScrollArea*>(parent) ||
        qobject_cast<const QTabBar*>(parent) || qobject_cast<const QComboBox*>(parent)) {
      continue;
    }
    EXPECT_TRUE(parent->rect().contains(w->geometry())) << Name(w) << " sticks out";
    const QRect in_window(w->mapTo(&window, QPoint(0, 0)), w->size());
    EXPECT_TRUE(whole.contains(in_window)) << Name(w) << " lies outside the window";
    if (auto* label = qobject_cast<const QLabel*>(w)) ExpectLabelFits(label);
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
      EXPECT_LE(button->sizeHint().width(), button->width()) << Name(w);
      ExpectDrawnByOwnFont(button, button->text());
    }
    if (auto* box = qobject_cast<const QComboBox*>(w)) ExpectComboTextFits(box);
    if (auto* tree = qobject_cast<const QTreeWidget*>(w)) ExpectColumnsVisible(tree);
    if (auto* list = qobject_cast<const QListWidget*>(w)) ExpectItemsVisible(list);
  }
}

}  // namespace ui
