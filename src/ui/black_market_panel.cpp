/*
 * Fills the black-market list from the server's offers and buys a chosen offer. Refresh sends the
 * info request and reads the "items" array from the session's shared answer. It writes one row per
 * offer, with the offer's pos as the row value. Buy reads the kind, price and sold columns back
 * from that row, checks the player's funds and marks the row sold on success. Both functions rely
 * on the same column constants, so a change to the row layout must change both.
 */
#include "ui/black_market_panel.h"

#include "engine/game_data_lookups.h"
#include "handlers/award_name.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "handlers/item_requests.h"
#include "platform/services.h"
#include "ui/panel_controls.h"

namespace ui {

namespace {

constexpr const char* kList = "黑市_列表框";
constexpr int kKindColumn = 3;
constexpr int kPriceColumn = 4;
constexpr int kSoldColumn = 5;
constexpr const char* kIngot = "元宝";
constexpr const char* kSold = "已售出";

void Box(const char* text, platform::MessageIcon icon) {
  platform::Ui().ShowMessageBox("提示", text, icon);
}

}  // namespace

void OnBlackMarketRefreshClicked(QWidget& root) {
  std::shared_ptr<session::GameSession> s = SessionInGame();
  if (!s) return;
  if (!engine::FeatureUnlocked(*s, "黑市")) {
    Box("还未开通此功能！", platform::MessageIcon::Warning);
    return;
  }
  // The shared answer is reset to an empty object first, so offers are never read from an earlier
  // answer.
  protocol::JsonParse(s->responses.shared_answer, "{}");
  handlers::RequestBlackMarketInfo(*s);
  const protocol::JsonValue offers = protocol::JsonGetMember(s->responses.shared_answer, "items");

  auto* list = FindControl<QTreeWidget>(root, kList);
  if (!list) return;
  list->clear();
  const int n = protocol::JsonArrayLength(offers);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue offer = protocol::JsonArrayElement(offers, i);
    const int32_t pos = handlers::ReadInt(offer, "pos");
    const int32_t sold = handlers::ReadInt(offer, "sold");
    const int64_t id = handlers::ReadInt(offer, "black_market_id");
    // black_market_id keys BlackMarketList. A non-zero column 6 means an ingot price, and column 7
    // supplies the price text.
    const bool ingot = handlers::GameDataInt("BlackMarketList", id, 6) != 0;
    // Row layout: position, award name, BlackMarketList column 2, currency, price or 已售出, sold
    // count.
    AppendValueRow(list,
                   {std::to_string(pos),
                    handlers::AwardName(handlers::GameDataInt("BlackMarketList", id, 1),
                                        handlers::GameDataInt("BlackMarketList", id, 9)),
                    handlers::GameDataText("BlackMarketList", id, 2), ingot ? kIngot : "铜币",
                    sold != 0 ? kSold : handlers::GameDataText("BlackMarketList", id, 7),
                    std::to_string(sold)},
                   pos);
  }
  WidenColumnsToContents(list);
}

void OnBlackMarketBuyClicked(QWidget& root) {
  std::shared_ptr<session::GameSession> s = SessionInGame();
  if (!s) return;
  QTreeWidgetItem* row = SelectedRow(FindControl<QTreeWidget>(root, kList));
  if (!row) {
    Box("请选择需要购买的物品", platform::MessageIcon::Information);
    return;
  }
  // The sold column is checked before the price, so 已售出 in the price column is never parsed as a
  // number.
  if (row->text(kSoldColumn) == QLatin1String("1")) {
    Box("物品已买过", platform::MessageIcon::Information);
    return;
  }
  // A price text that is not a number reads as 0.
  const int64_t price = row->text(kPriceColumn).toLongLong();
  // Any kind text other than 元宝 is paid from coins.
  if (row->text(kKindColumn) != QString::fromUtf8(kIngot)) {
    if (s->player.coins < price) {
      Box("铜钱不足", platform::MessageIcon::Warning);
      return;
    }
  } else if (s->player.ingot < price) {
    Box("元宝不足", platform::MessageIcon::Warning);
    return;
  }
  // The row value is the offer's pos, which is the key the buy request takes.
  const int32_t pos = static_cast<int32_t>(RowValue(row));
  s->responses.answered = 0;
  handlers::RequestBlackMarketBuy(*s, pos);
  if (s->responses.answered == 0) {
    Box("购买失败", platform::MessageIcon::Warning);
    return;
  }
  // The list may have been refilled while the purchase waited: mark the offer's row.
  auto* list = FindControl<QTreeWidget>(root, kList);
  for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list->topLevelItem(i);
    // Rows are matched by value, not by index. If the offer is no longer listed, nothing is marked
    // but success is still shown.
    if (RowValue(item) != pos) continue;
    item->setText(kPriceColumn, QString::fromUtf8(kSold));
    item->setText(kSoldColumn, QStringLiteral("1"));
    break;
  }
  Box("购买成功", platform::MessageIcon::Information);
}

}  // namespace ui
