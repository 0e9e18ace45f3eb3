#pragma once

#include <QWidget>
#include <Qt>

#include "session/settings_record.h"

namespace ui {

// The role under which combo-box items, check-list rows and list-view rows carry
// their item value (QComboBox::addItem(text, value) puts it there).
inline constexpr int kItemValueRole = Qt::UserRole;

// Record to controls: every key bound to a control of `root` sets it, found by
// its objectName. Signals are held back meanwhile, so showing writes nothing.
// The multi-player mission picker falls back to "最高副本" and the setting to 0
// when its value is not among the items.
void ShowSettingsInControls(QWidget& root, session::SettingsRecord& record);

// Controls to record, key by key. A combo bound by item value or text with no
// item selected leaves its setting as it was.
void ReadSettingsFromControls(const QWidget& root, session::SettingsRecord& record);

}  // namespace ui
