#include "ui/road_controls.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>

#include "road/relogin.h"
#include "ui/toolbar_commands.h"

namespace ui {

QToolBar* BuildTopToolbar(QMainWindow& window) {
  auto* bar = new QToolBar(&window);  // owned by the window
  bar->setObjectName(QStringLiteral("顶部工具条"));
  for (const char* caption :
       {"登录游戏", "重新登录", "开始挂机", "刷新信息", "保存设置", "老板键", "关于我们"}) {
    bar->addSeparator();
    bar->addAction(QString::fromUtf8(caption));
  }
  const QList<QAction*> items = bar->actions();
  items.at(1)->setToolTip(QStringLiteral("登录游戏"));
  QAction* relogin = items.at(kReloginItem);
  relogin->setEnabled(false);
  QObject::connect(relogin, &QAction::triggered, bar, [] { session::OnReloginCommand(); });
  QAction* start_stop = items.at(kStartStopItem);
  QObject::connect(start_stop, &QAction::triggered, bar,
                   [start_stop] { OnStartStopCommand(*start_stop); });
  return bar;
}

QAction* TopToolbarItem(const QMainWindow& window, int index) {
  const auto* bar = window.findChild<QToolBar*>(QStringLiteral("顶部工具条"));
  if (!bar) return nullptr;
  const QList<QAction*> items = bar->actions();
  return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

QWidget* BuildLoginSettingCombos(QWidget* parent) {
  auto* group = new QGroupBox(QStringLiteral("副本设置"), parent);
  group->setObjectName(QStringLiteral("副本设置分组框"));
  auto* form = new QFormLayout(group);
  const char* labels[] = {"多人副本", "绝望之地", "绝望之地2",   "影界城市",
                          "试练副本", "城市副本", "英雄开始副本"};
  for (size_t i = 0; i < kLoginSettingCombos.size(); ++i) {
    auto* box = new QComboBox(group);
    box->setObjectName(QString::fromUtf8(kLoginSettingCombos[i]));
    form->addRow(QString::fromUtf8(labels[i]), box);
  }
  return group;
}

}  // namespace ui
