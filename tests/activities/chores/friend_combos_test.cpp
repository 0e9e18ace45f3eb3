/*
 * Tests FillFriendCombos and RequestFriendGetFriendList. FillFriendCombos fills the flower and 斩妖
 * pickers from the friend list in responses.shared_answer and selects the saved choices;
 * RequestFriendGetFriendList sends the friend-list request. Each case writes the settings and puts
 * an answer in the slot. It then fills the pickers and reads back the items and selections the
 * fake UI recorded.
 */
#include "activities/chores/friend_combos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/chores/chores_fixture.h"
#include "activities/chores/daily_helper_requests.h"

namespace chores {
namespace {

using activities::testing::Json;
using platform::ComboItem;
using testing::kFriendId;
using testing::kOtherFriendId;

TEST(FillFriendCombos, BothPickersListTheFriendsWithTheSavedChoicesSelected) {
  struct Case {
    const char* name;
    const char* flower_name;
    int64_t goblin_id;
    int flower_pick;
    int goblin_pick;
  };
  // Picks index the list below: 0 随机人名, 1 任盈盈, 2 岳灵珊, 3 and 4 令狐冲. The flower picker matches the
  // saved name and the 斩妖 picker the saved id; no match selects 0.
  const Case cases[] = {
      {"both saved friends listed", "岳灵珊", kFriendId, 2, 2},
      {"the other friend for 斩妖", "岳灵珊", kOtherFriendId, 2, 1},
      // kFriendId and kFriendId - 1 agree as doubles: only the whole id selects.
      {"an id one off", "任盈盈", kFriendId - 1, 1, 0},
      {"nothing saved", "", 0, 0, 0},
      {"随机人名 saved", "随机人名", 0, 0, 0},
      {"a name twice: the last", "令狐冲", 0, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ChoresFixture a;
    ASSERT_TRUE(a.s);
    session::SetSettingText(a.S().settings, "好友送花名单", c.flower_name);
    session::SetSettingInt64(a.S().settings, "斩妖好友ID", c.goblin_id);
    a.S().responses.shared_answer = Json(
        "{'friends':[{'pid':" + std::to_string(kOtherFriendId) +
        ",'nickname':'任盈盈'},{'pid':" + std::to_string(kFriendId) +
        ",'nickname':'岳灵珊'},{'pid':12,'nickname':'令狐冲'},{'pid':13,'nickname':'令狐冲'}]}");
    FillFriendCombos(a.S());
    // 随机人名 with id 0 leads, then the friends in answer order with duplicates kept; both pickers
    // get the same items.
    const std::vector<ComboItem> want = {{"随机人名", 0},
                                         {"任盈盈", kOtherFriendId},
                                         {"岳灵珊", kFriendId},
                                         {"令狐冲", 12},
                                         {"令狐冲", 13}};
    for (const char* picker : {"设置_好友送花列表框", "设置_斩妖好友列表框"}) {
      EXPECT_EQ(a.f.t.ui.combos[picker].items, want) << picker;
    }
    EXPECT_EQ(a.f.t.ui.combos["设置_好友送花列表框"].select, c.flower_pick);
    EXPECT_EQ(a.f.t.ui.combos["设置_斩妖好友列表框"].select, c.goblin_pick);
  }
}

TEST(FillFriendCombos, AnAnsweredEmptyListLeavesOnly随机人名) {
  testing::ChoresFixture a;
  ASSERT_TRUE(a.s);
  session::SetSettingText(a.S().settings, "好友送花名单", "岳灵珊");
  // An answered empty list clears the friends, so 岳灵珊, no longer listed, can only select 0.
  a.S().responses.shared_answer = Json("{'friends':[]}");
  FillFriendCombos(a.S());
  for (const char* picker : {"设置_好友送花列表框", "设置_斩妖好友列表框"}) {
    EXPECT_EQ(a.f.t.ui.combos[picker].items, (std::vector<ComboItem>{{"随机人名", 0}})) << picker;
    EXPECT_EQ(a.f.t.ui.combos[picker].select, 0) << picker;
  }
}

TEST(FillFriendCombos, WithoutAListThePickersKeepTheFriendsAndTheChoices) {
  struct Case {
    const char* name;
    const char* slot;  // empty: nothing kept at all
  };
  const Case cases[] = {
      {"an unanswered request's empty answer", "{}"},
      {"nothing kept", ""},
      {"another answer in the slot", "{'flowers':[{'pid':11}]}"},
      {"a list that is no array", "{'friends':0}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ChoresFixture a;
    ASSERT_TRUE(a.s);
    session::SetSettingText(a.S().settings, "好友送花名单", "岳灵珊");
    session::SetSettingInt64(a.S().settings, "斩妖好友ID", kOtherFriendId);
    a.S().responses.shared_answer = Json(
        "{'friends':[{'pid':" + std::to_string(kOtherFriendId) +
        ",'nickname':'任盈盈'},{'pid':" + std::to_string(kFriendId) + ",'nickname':'岳灵珊'}]}");
    FillFriendCombos(a.S());
    // Empty text gives a default JsonValue, not parsed JSON. None of these holds a friends array,
    // so the second fill keeps the first fill's items and selections.
    a.S().responses.shared_answer = *c.slot ? Json(c.slot) : protocol::JsonValue();
    FillFriendCombos(a.S());
    const std::vector<ComboItem> listed = {
        {"随机人名", 0}, {"任盈盈", kOtherFriendId}, {"岳灵珊", kFriendId}};
    for (const char* picker : {"设置_好友送花列表框", "设置_斩妖好友列表框"}) {
      EXPECT_EQ(a.f.t.ui.combos[picker].items, listed) << picker;
    }
    // 岳灵珊 at 2 and kOtherFriendId at 1, as saved before the first fill.
    EXPECT_EQ(a.f.t.ui.combos["设置_好友送花列表框"].select, 2);
    EXPECT_EQ(a.f.t.ui.combos["设置_斩妖好友列表框"].select, 1);
  }
}

TEST(RequestFriendGetFriendList, UnansweredItLeavesThePickersWhateverTheSlotHeld) {
  testing::ChoresFixture a;
  ASSERT_TRUE(a.s);
  session::SetSettingText(a.S().settings, "好友送花名单", "岳灵珊");
  a.S().responses.shared_answer =
      Json("{'friends':[{'pid':" + std::to_string(kOtherFriendId) +
           ",'nickname':'任盈盈'},{'pid':" + std::to_string(kFriendId) + ",'nickname':'岳灵珊'}]}");
  FillFriendCombos(a.S());
  const auto before = a.f.t.ui.combos;
  // Another request's list of the friends online, 任盈盈 alone, is still in the slot.
  a.S().responses.shared_answer = Json("{'friends':[{'pid':" + std::to_string(kOtherFriendId) +
                                       ",'nickname':'任盈盈','online':1}]}");

  // The request goes out unanswered, and the other list still in the slot is not used to refill
  // the pickers.
  EXPECT_EQ(RequestFriendGetFriendList(a.S()), 1);

  EXPECT_EQ(a.Requests(), std::vector<std::string>{"Friend.Get_friend_list"});
  for (const char* picker : {"设置_好友送花列表框", "设置_斩妖好友列表框"}) {
    EXPECT_EQ(a.f.t.ui.combos[picker].items, before.at(picker).items) << picker;
    EXPECT_EQ(a.f.t.ui.combos[picker].select, before.at(picker).select) << picker;
  }
}

}  // namespace
}  // namespace chores
