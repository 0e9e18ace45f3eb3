#include "activities/chores/run_mail.h"

#include <string>

#include "activities/chores/bag_slot.h"
#include "activities/chores/mail_requests.h"
#include "activities/events/event_frame.h"
#include "activities/events/shared_requests.h"
#include "app/log_writer.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "session/settings_access.h"

namespace chores {

namespace {

constexpr const char* kTag = "[邮件]";
constexpr int32_t kPageSize = 6;
constexpr int kPlaces = 4;
constexpr double kSlack = 1e-7;

// Takes what it may of one mail; false when the run can no longer go on.
bool TakeMail(session::GameSession& s, const protocol::JsonValue& mail) {
  const int64_t id = handlers::ReadInt64(mail, "id");
  const std::string title =
      handlers::GameDataText("MailList", handlers::ReadInt64(mail, "mail_id"), 3);
  int handled = 0;
  for (int k = 1; k <= kPlaces; ++k) {
    const double item_id = handlers::ReadReal(mail, "item_id" + std::to_string(k));
    const double num = handlers::ReadReal(mail, "item_num" + std::to_string(k));
    if (item_id < -kSlack) {
      app::LogLine(s, kTag, "领取<" + title + ">附件奖励");
    } else if (item_id > kSlack && num > kSlack) {
      const auto item = static_cast<int32_t>(item_id);
      if (FindBagSlotForItem(s, item, static_cast<int32_t>(num)) < 1) continue;
      app::LogLine(s, kTag,
                   "领取<" + title + ">附件:" + handlers::GameDataText("ItemList", item, 4));
    } else {
      ++handled;
      continue;
    }
    RequestMailTakeAttachment(s, k - 1, id);
    if (!events::CanGoOn(s)) return false;
    ++handled;
  }
  if (handlers::NumbersEqual(handlers::ReadReal(mail, "state"), 0) && handled == kPlaces) {
    RequestMailRead(s, id);
    if (!events::CanGoOn(s)) return false;
  }
  return true;
}

}  // namespace

void RunMail(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!session::SettingBool(s.settings, "自动处理邮件")) return;
  if (s.run_state.mail_done != 0) return;

  // The total is read anew before each page; the page count is bounded by it.
  for (int32_t start = 0; start < s.counters.mail_total; start += kPageSize) {
    protocol::JsonParse(s.responses.shared_answer, "{}");
    events::RequestMailGetList(s, start);
    if (!events::CanGoOn(s)) return;
    // Other answers replace the shared slot during the takes' waits: the page is walked
    // from this copy.
    const protocol::JsonValue mails = protocol::JsonGetMember(s.responses.shared_answer, "mails");
    for (int i = 0, n = protocol::JsonArrayLength(mails); i < n; ++i) {
      if (!TakeMail(s, protocol::JsonArrayElement(mails, i))) return;
    }
    if (start > INT32_MAX - kPageSize) break;
  }
  s.run_state.mail_done = 1;
}

}  // namespace chores
