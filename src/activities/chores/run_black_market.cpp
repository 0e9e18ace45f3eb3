/*
 * Buys black-market offers during auto-play. RunBlackMarket checks the gate, clears the shared
 * answer slot and asks for the market info, then walks the offers that came back. Each unsold
 * offer is looked up in the BlackMarketList table for its award name and price, matched against
 * the list setting by Wanted, and handed to Buy. Buy picks copper or ingots from the table row,
 * checks that currency's setting and the player's amount, and sends the purchase. After an
 * answered, successful buy it lowers the stored amount itself unless a notification already did.
 * black_market_done is set only when the loop walks every offer without an end.
 */
#include "activities/chores/run_black_market.h"

#include <string>

#include "activities/chores/wildcard_list.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "engine/event_schedule.h"
#include "engine/game_data_lookups.h"
#include "handlers/award_name.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "handlers/item_requests.h"
#include "session/settings_access.h"

namespace chores {

namespace {

using events::CanGoOn;

constexpr const char* kTag = "[黑市]";
// Pause after each answered buy before the next offer is tried.
constexpr int kPauseAfterBuyMs = 500;

// A plain name must be a whole comma-separated entry: list "A,B" becomes ",A,B,", so "B" finds
// ",B," but "AB" does not. Otherwise the list's wildcard matching decides.
bool Wanted(const std::string& list, const std::string& name) {
  return ("," + list + ",").find("," + name + ",") != std::string::npos ||
         MatchWildcardList(list, name);
}

// Reads one column of a game-table row as a 64-bit integer.
int64_t Cell(const protocol::JsonValue& row, int column) {
  return protocol::JsonAsInt64(protocol::JsonArrayElement(row, column));
}

// The caller treats kNext and kPassed alike and goes to the next offer; only kEnd stops the whole
// run.
enum class Outcome { kNext, kPassed, kEnd };

// One wanted offer: bought when its currency is allowed and enough.
Outcome Buy(session::GameSession& s, const protocol::JsonValue& offer,
            const protocol::JsonValue& row, const std::string& name) {
  // Row columns used here: 7 is the price, 2 the quantity shown in the log, and 6 the currency,
  // where 0 means copper.
  const int64_t price = Cell(row, 7);
  const std::string quantity = handlers::AsText(protocol::JsonArrayElement(row, 2));
  const bool copper =
      handlers::NumbersEqual(protocol::JsonAsDouble(protocol::JsonArrayElement(row, 6)), 0);
  // Cleared so that after the request they tell whether this buy was answered and what its result
  // was.
  s.responses.answered = 0;
  s.responses.result = 0;
  // The amount before the buy, so a later check can tell whether a notification has already
  // changed it.
  int64_t noted = 0;
  if (copper) {
    if (!session::SettingBool(s.settings, "自动黑市铜钱购买") || s.player.coins < price) {
      return Outcome::kPassed;
    }
    app::LogLine(s, kTag, "铜币购买：" + name + "x" + quantity);
    noted = s.player.coins;
  } else {
    if (!session::SettingBool(s.settings, "自动黑市元宝购买") || s.player.ingot < price) {
      return Outcome::kPassed;
    }
    app::LogLine(s, kTag, "元宝购买：" + name + "x" + quantity);
    noted = s.player.ingot;
  }
  handlers::RequestBlackMarketBuy(s, handlers::ReadInt(offer, "pos"));
  // An unanswered buy ends the run with black_market_done still clear, so a later pass tries
  // again.
  if (!CanGoOn(s) || s.responses.answered == 0) return Outcome::kEnd;
  // A change notification during the wait already brought the new amount.
  if (s.responses.result == 1) {
    // For example, with coins 1000 and price 300, coins still at 1000 after a successful answer
    // become 700; if a notification already set 700, they are left alone.
    if (copper && s.player.coins == noted) s.player.coins -= price;
    if (!copper && s.player.ingot == noted) s.player.ingot -= static_cast<int32_t>(price);
  }
  return events::WaitStep(s, kPauseAfterBuyMs) ? Outcome::kNext : Outcome::kEnd;
}

}  // namespace

void RunBlackMarket(std::shared_ptr<session::GameSession>& current) {
  // A local copy of the shared pointer keeps the session alive even if current is replaced during
  // a request.
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!engine::FeatureUnlocked(s, "黑市")) return;
  if (engine::IsTimedEventDue(s) != 0) return;
  const bool buying = session::SettingBool(s.settings, "自动黑市铜钱购买") ||
                      session::SettingBool(s.settings, "自动黑市元宝购买");
  // The run goes on when buying is enabled and not yet done, or when the countdown is 0. For
  // example, done=1 with countdown 5 returns, but countdown 0 runs even with done set or buying
  // off.
  if (!(buying && s.run_state.black_market_done == 0) && s.timers.black_market_countdown != 0) {
    return;
  }

  // Reset so that an answer left from an earlier request is not read as this one's.
  protocol::JsonParse(s.responses.shared_answer, "{}");
  handlers::RequestBlackMarketInfo(s);
  if (!CanGoOn(s)) return;
  const std::string list = session::SettingText(s.settings, "黑市物品清单");
  // The offers as they came: later answers in the shared slot do not change them.
  const protocol::JsonValue offers = protocol::JsonGetMember(s.responses.shared_answer, "items");
  const int n = protocol::JsonArrayLength(offers);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue offer = protocol::JsonArrayElement(offers, i);
    // Offers whose sold value is not 0 are skipped.
    if (!handlers::NumbersEqual(handlers::ReadReal(offer, "sold"), 0)) continue;
    const int64_t id = handlers::ReadInt64(offer, "black_market_id");
    const protocol::JsonValue row = handlers::GameDataRow("BlackMarketList", id);
    // An offer the tables do not know has no price to trust.
    if (protocol::JsonGetType(row) != protocol::kJsonArray) continue;
    // Columns 1 and 9 of the row give the award whose name is matched against the list.
    const std::string name = handlers::AwardName(Cell(row, 1), static_cast<int32_t>(Cell(row, 9)));
    if (!Wanted(list, name)) continue;
    if (Buy(s, offer, row, name) == Outcome::kEnd) return;
  }
  // Reached only after the loop walked every offer without a kEnd.
  s.run_state.black_market_done = 1;
}

}  // namespace chores
