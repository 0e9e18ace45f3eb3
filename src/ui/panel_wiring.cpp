#include "ui/panel_wiring.h"

#include <QPushButton>
#include <functional>

#include "ui/black_market_panel.h"
#include "ui/panel_controls.h"
#include "ui/partner_panel.h"

namespace ui {

namespace {

void OnClick(QWidget& root, const char* button, std::function<void(QWidget&)> handler) {
  if (auto* b = FindControl<QPushButton>(root, button)) {
    QObject::connect(b, &QPushButton::clicked, &root,
                     [&root, handler = std::move(handler)] { handler(root); });
  }
}

}  // namespace

void ConnectPanelHandlers(QWidget& root) {
  OnClick(root, "人物刷新按钮", OnRefreshPartnersClicked);
  OnClick(root, "人物刷新选中按钮", OnRefreshSelectedPartnerClicked);
  OnClick(root, "黑市刷新按钮", OnBlackMarketRefreshClicked);
  OnClick(root, "黑市购买按钮", OnBlackMarketBuyClicked);
}

}  // namespace ui
