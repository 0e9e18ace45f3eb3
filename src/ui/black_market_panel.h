#pragma once

#include <QWidget>

namespace ui {

// 黑市刷新按钮: fetches the offers and fills 黑市_列表框 (in game only).
void OnBlackMarketRefreshClicked(QWidget& root);
// 黑市购买按钮: buys the selected offer once; a copper offer is paid from the
// coins, an ingot offer from the ingots.
void OnBlackMarketBuyClicked(QWidget& root);

}  // namespace ui
