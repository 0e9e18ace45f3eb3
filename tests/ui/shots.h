#pragma once

#include <QDir>
#include <QWidget>

namespace ui {

// With PV_PANEL_SHOTS set to a folder, the widget is saved there as a picture, to be looked
// at; without it nothing happens.
inline void SaveShot(QWidget& widget, const char* name) {
  const QString folder = qEnvironmentVariable("PV_PANEL_SHOTS");
  if (!folder.isEmpty()) widget.grab().save(QDir(folder).filePath(QString::fromUtf8(name)));
}

}  // namespace ui
