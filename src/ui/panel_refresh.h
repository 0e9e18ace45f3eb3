#pragma once

#include <QWidget>

namespace platform {
enum class Panel;
}

namespace ui {

// Redraws one panel of the window under `root` from the program's current
// session; a panel this window does not draw from the session is left alone.
void RefreshWindowPanel(QWidget& root, platform::Panel panel);

}  // namespace ui
