#include "ui/panel_wiring.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>

#include "ui/bag_actions.h"
#include "ui/black_market_panel.h"
#include "ui/formation_editor.h"
#include "ui/guild_panels.h"
#include "ui/panel_controls.h"
#include "ui/partner_panel.h"
#include "ui/strengthen_panel.h"
#include "ui/sword_draw_panel.h"

namespace ui {

namespace {

void OnClick(QWidget& root, const char* button, std::function<void(QWidget&)> handler) {
  if (auto* b = FindControl<QPushButton>(root, button)) {
    QObject::connect(b, &QPushButton::clicked, &root,
                     [&root, handler = std::move(handler)] { handler(root); });
  }
}

// Runs an action when the left mouse button is released over the watched widget.
class LeftReleaseWatch final : public QObject {
 public:
  LeftReleaseWatch(QObject* parent, std::function<void()> action)
      : QObject(parent), action_(std::move(action)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      action_();
    }
    return false;
  }

 private:
  std::function<void()> action_;
};

}  // namespace

void ConnectPanelHandlers(QWidget& root) {
  OnClick(root, "人物刷新按钮", OnRefreshPartnersClicked);
  OnClick(root, "人物刷新选中按钮", OnRefreshSelectedPartnerClicked);
  OnClick(root, "培养_开始按钮", OnCopperTrainingClicked);
  OnClick(root, "黑市刷新按钮", OnBlackMarketRefreshClicked);
  OnClick(root, "黑市购买按钮", OnBlackMarketBuyClicked);
  OnClick(root, "物品刷新按钮", OnItemRefreshClicked);
  OnClick(root, "物品左移按钮", OnMoveItemLeftClicked);
  OnClick(root, "物品右移按钮", OnMoveItemRightClicked);
  OnClick(root, "物品开包按钮", [](QWidget& w) { OnOpenChestClicked(w); });
  OnClick(root, "物品出售按钮", OnSellItemClicked);
  OnClick(root, "物品丢弃按钮", OnDropItemClicked);
  OnClick(root, "强化刷新按钮", OnItemRefreshClicked);
  OnClick(root, "强化选中按钮", OnStrengthenSelectedClicked);
  OnClick(root, "强化_全选按钮", OnStrengthenSelectAllClicked);
  OnClick(root, "拔剑_开始按钮", OnSwordDrawClicked);
  OnClick(root, "英雄装备刷新按钮", OnHeroEquipRefreshClicked);
  OnClick(root, "武学刷新按钮", OnGuildStudyRefreshClicked);
  OnClick(root, "配合刷新按钮", OnCooperateRefreshClicked);
  OnClick(root, "清空战败记录按钮", [](QWidget&) { OnClearDefeatRecordsClicked(); });
  ConnectFormationEditor(root);
  if (auto* help = FindControl<QLabel>(root, "物品帮助标签")) {
    help->installEventFilter(new LeftReleaseWatch(help, OnItemHelpLabelClicked));  // help owns it
  }
}

}  // namespace ui
