/*
 * Checks RunMail against the fixture. The tests cover the gates that keep it silent, the paging of
 * Mail.Get_list by the pushed unread total, and which attachments are taken by kind and bag room.
 * They also cover when a mail is marked read and how a take behaves when another answer or a
 * closed link cuts in. Arm sets the tables, the bag and the total, and answers every take and read
 * with result 1. Mail builds one mail record and Page answers the list request with it.
 * run_state.mail_done is the flag that shows whether a pass finished.
 */
#include "activities/chores/run_mail.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/chores/chores_fixture.h"

namespace chores {
namespace {

using session::ItemEntry;
using testing::ChoresFixture;
using testing::kFriendId;
using testing::kOtherFriendId;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Mail kinds 301 and 302, the items 铁矿 (stacks of 20) and 大宝箱, and a bag of 60 places.
void Arm(ChoresFixture& a, int32_t total) {
  a.Setting("自动处理邮件", true);
  a.Table("MailList", "{'301':[301,0,0,'系统补偿'],'302':[302,0,0,'竞技奖励']}");
  a.Table("ItemList", "{'50':[50,3,0,0,'铁矿'],'60':[60,20,0,0,'大宝箱']}");
  // Type 3, that of 铁矿, carries 20 as its third member, matching stacks of 20. Type 20, that of
  // 大宝箱, carries 1.
  a.Table("ItemTypeList", "{'3':[3,0,20],'20':[20,0,1]}");
  a.S().player.bag_size = 60;
  // The bag starts with a single default entry, so room depends on bag_size and the entries the
  // tests add.
  a.S().items = {ItemEntry{}};
  a.S().counters.mail_total = total;
  a.Answer("Mail.Take_attachment", "{'result':1}");
  a.Answer("Mail.Read", "{'result':1}");
}

// A mail record with its four attachment places (item id, count), every member present
// in the wire order.
std::string Mail(int64_t id, int mail_id, int state, std::vector<std::pair<int, int>> places) {
  // Resizing pads the missing places with {0, 0}. A mail with fewer than four attachments still
  // lists all four, with item 0 and count 0.
  places.resize(4);
  std::string text = "{'id':" + std::to_string(id) + ",'mail_id':" + std::to_string(mail_id) +
                     ",'state':" + std::to_string(state);
  for (int k = 0; k < 4; ++k) {
    text += ",'item_type" + std::to_string(k + 1) + "':0,'item_id" + std::to_string(k + 1) +
            "':" + std::to_string(places[k].first) + ",'item_num" + std::to_string(k + 1) +
            "':" + std::to_string(places[k].second);
  }
  return text + ",'send_time':0,'parameters':''}";
}

void Page(ChoresFixture& a, const std::string& mails) {
  // The same answer serves every Get_list request, so a multi-page run sees this page each time.
  a.Answer("Mail.Get_list", "{'mails':[" + mails + "]}");
}

TEST(RunMail, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(ChoresFixture&)> close;
    int32_t done_after;
  };
  const Case cases[] = {
      {"loop off", [](ChoresFixture& a) { a.S().state = 2; }, 0},
      {"setting off", [](ChoresFixture& a) { a.Setting("自动处理邮件", false); }, 0},
      {"done this hour", [](ChoresFixture& a) { a.S().run_state.mail_done = 1; }, 1},
      // Only a pushed unread list sets the total: without one the run fetches nothing.
      {"no unread list pushed", [](ChoresFixture& a) { a.S().counters.mail_total = 0; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, 3);
    Page(a, Mail(kFriendId, 301, 0, {{-1, 500}}));
    c.close(a);
    RunMail(a.s);
    EXPECT_TRUE(a.Requests().empty());
    // In the "done this hour" case the flag stays 1. With a total of 0 the run sends nothing yet
    // still sets the flag, while the loop-off and setting-off gates leave it 0.
    EXPECT_EQ(a.S().run_state.mail_done, c.done_after);
  }
}

TEST(RunMail, PagesOfSixCoverTheTotal) {
  struct Case {
    int32_t total;
    std::vector<int64_t> starts;
  };
  // Pages hold six mails from the given start: a total of 13 needs starts 0, 6 and 12; 12 needs
  // only 0 and 6; 1 needs just 0.
  for (const Case& c : {Case{13, {0, 6, 12}}, Case{12, {0, 6}}, Case{1, {0}}}) {
    SCOPED_TRACE(c.total);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, c.total);
    Page(a, "");
    RunMail(a.s);
    EXPECT_EQ(a.Values("Mail.Get_list", "start"), c.starts);
    EXPECT_EQ(a.S().run_state.mail_done, 1);
  }
}

// Negative item ids are taken as rewards whatever the room, while positive ids need a place. In
// the third case places 0 and 3 are rewards. Place 1 holds one 铁矿, which fits the stack at place
// 6. Place 2 holds a 大宝箱, which finds no free place, so the mail stays unread. A read mail (state
// 1) has its attachments taken but is not read again.
TEST(RunMail, AttachmentsAreTakenByKindAndRoomAndOnlyAWhollyHandledUnreadMailIsRead) {
  struct Case {
    const char* name;
    std::string mail;
    std::vector<int64_t> indexes;
    bool read;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"reward then item with room",
       Mail(kFriendId, 301, 0, {{-1, 500}, {50, 12}}),
       {0, 1},
       true,
       {"[邮件]领取<系统补偿>附件奖励", "[邮件]领取<系统补偿>附件:铁矿"}},
      {"no attachments", Mail(kFriendId, 302, 0, {}), {}, true, {}},
      {"item without room stays, mail unread",
       Mail(kFriendId, 301, 0, {{-2, 10}, {50, 1}, {60, 1}, {-1, 5}}),
       {0, 1, 3},
       false,
       {"[邮件]领取<系统补偿>附件奖励", "[邮件]领取<系统补偿>附件:铁矿",
        "[邮件]领取<系统补偿>附件奖励"}},
      {"count 0 counts as handled", Mail(kFriendId, 302, 0, {{50, 0}}), {}, true, {}},
      {"already read",
       Mail(kFriendId, 302, 1, {{-1, 5}}),
       {0},
       false,
       {"[邮件]领取<竞技奖励>附件奖励"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoresFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, 1);
    // A full bag: boxes everywhere but place 6, whose 铁矿 stack has room for 15 more.
    a.S().items.push_back({50, 6, 5, 0, 0});
    // Places 7 to 61 are filled and bag_size is 61, so the only room is the 15 spare in place 6's
    // stack of 5 out of 20.
    for (int32_t pos = 7; pos <= 61; ++pos) a.S().items.push_back({60, pos, 1, 0, 0});
    a.S().player.bag_size = 61;
    Page(a, c.mail);
    RunMail(a.s);
    EXPECT_EQ(a.Values("Mail.Take_attachment", "index"), c.indexes);
    // Every take names the mail by its record id, not by its mail kind.
    for (int64_t id : a.Values("Mail.Take_attachment", "id")) EXPECT_EQ(id, kFriendId);
    EXPECT_EQ(a.Values("Mail.Read", "id"),
              c.read ? std::vector<int64_t>{kFriendId} : std::vector<int64_t>{});
    EXPECT_EQ(a.Lines({"[邮件]"}), c.lines);
  }
}

// The take handler pushes an empty list into the slot the page answer used. Both mails are still
// taken and read, so the run keeps walking the page it fetched first.
TEST(RunMail, AnotherAnswerInTheSharedSlotDuringATakeLeavesThePageAsItWas) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 2);
  Page(a, Mail(kFriendId, 301, 0, {{-1, 1}}) + "," + Mail(kOtherFriendId, 302, 0, {{-1, 2}}));
  a.f.game.On("Mail.Take_attachment", [](FakeGameServer& g, const ReceivedRequest&) {
    g.Push("Mail.Get_list", "{'mails':[]}");
  });
  RunMail(a.s);
  EXPECT_EQ(a.Values("Mail.Take_attachment", "id"),
            (std::vector<int64_t>{kFriendId, kOtherFriendId}));
  EXPECT_EQ(a.Values("Mail.Read", "id"), (std::vector<int64_t>{kFriendId, kOtherFriendId}));
}

// The link closes at the first take. No further request follows, and mail_done stays 0, the value
// the gate test shows does not block a pass.
TEST(RunMail, ALostLinkEndsItQuietlyWithTheFlagClear) {
  ChoresFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 2);
  Page(a, Mail(kFriendId, 301, 0, {{-1, 1}}) + "," + Mail(kOtherFriendId, 302, 0, {{-1, 2}}));
  a.f.game.On("Mail.Take_attachment",
              [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
  RunMail(a.s);
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Mail.Get_list", "Mail.Take_attachment"}));
  EXPECT_EQ(a.S().run_state.mail_done, 0);
}

}  // namespace
}  // namespace chores
