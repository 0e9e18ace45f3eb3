/*
 * Builds the main window's top toolbar and gives core code access to its items by position. Each
 * of the seven buttons is preceded by a separator, so button k sits at action index 2k+1;
 * kReloginItem 3 and kStartStopItem 5 follow from this. TopToolbarItem finds the bar again by its
 * object name, so that name must stay as set here.
 */
#include "ui/road_controls.h"

#include <QApplication>
#include <QStyle>

#include "ui/toolbar_commands.h"

namespace ui {

QToolBar* BuildTopToolbar(QMainWindow& window) {
  auto* bar = new QToolBar(&window);  // owned by the window
  bar->setObjectName(QStringLiteral("顶部工具条"));
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  struct Button {
    const char* caption;
    QStyle::StandardPixmap picture;
  };
  const Button buttons[] = {
      {"登录游戏", QStyle::SP_DialogOpenButton},
      {"重新登录", QStyle::SP_BrowserReload},
      {"开始挂机", QStyle::SP_MediaPlay},
      {"刷新信息", QStyle::SP_FileDialogContentsView},
      {"保存设置", QStyle::SP_DialogSaveButton},
      {"老板键", QStyle::SP_DesktopIcon},
      {"关于我们", QStyle::SP_MessageBoxInformation},
  };
  for (const Button& b : buttons) {
    bar->addSeparator();
    QAction* action =
        bar->addAction(window.style()->standardIcon(b.picture), QString::fromUtf8(b.caption));
    // The handler gets the action itself, which is how it tells the buttons apart.
    QObject::connect(action, &QAction::triggered, bar,
                     [&window, action] { OnToolbarCommand(window, *action); });
  }
  const QList<QAction*> items = bar->actions();
  // Index 1 is 登录游戏, since index 0 is its separator.
  items.at(1)->setToolTip(QStringLiteral("登录游戏"));
  items.at(kReloginItem)->setEnabled(false);
  return bar;
}

void SetStartStopCaption(QAction& button, const QString& caption) {
  button.setText(caption);
  // Only the exact caption 停止挂机 gets the stop sign; any other text gets play.
  const bool on = caption == QStringLiteral("停止挂机");
  button.setIcon(
      QApplication::style()->standardIcon(on ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
}

QAction* TopToolbarItem(const QMainWindow& window, int index) {
  const auto* bar = window.findChild<QToolBar*>(QStringLiteral("顶部工具条"));
  if (!bar) return nullptr;
  const QList<QAction*> items = bar->actions();
  return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

}  // namespace ui
