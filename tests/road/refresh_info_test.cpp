/*
 * Tests RefreshCharacterInfo on an already connected session. Each case first replaces the data
 * tables with a FuncList of eight features that all need the same value. It then calls the refresh
 * and compares the frames the fake server received after that point, with keep-alive frames
 * removed because their action is random. The checks cover three fixed opening requests, four
 * gated batches, guild and friend requests sent alone, retries, and the final panel redraws.
 */
#include "road/refresh_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "link/keep_alive.h"
#include "road/road_fixture.h"

namespace session {
namespace {

using Frames = std::vector<std::vector<std::string>>;

// Every feature the refresh gates on, each needing `required`.
std::string RefreshTables(int required) {
  // The opening "{" makes the size 1, so every entry except the first gets a leading comma.
  std::string table = "{";
  for (const char* f :
       {"每日签到", "影界", "英雄关卡", "魔画", "邀请侠客", "命锁", "帮派", "好友"}) {
    table += std::string(table.size() > 1 ? "," : "") + "\"" + f +
             "\":" + session::Row(4, {{3, std::to_string(required)}});
  }
  // The loop never closes the inner object, so "}}" closes both objects. Example for 10:
  // {"FuncList":{"每日签到":<row>,...,"好友":<row>}}.
  return "{\"FuncList\":" + table + "}}";
}

// The frames of a refresh without the keep-alive requests, whose action is random.
Frames RefreshFrames(const testing_support::FakeGameServer& server, int from) {
  Frames frames = session::FrameKeys(server, from);
  const char* const* actions = protocol::KeepAliveActions();
  std::erase_if(frames, [&](const std::vector<std::string>& frame) {
    // Exactly ten actions are read. Only single-key frames "Player.<action>" are dropped, so a
    // batch is never removed.
    return std::any_of(actions, actions + 10, [&](const char* action) {
      return frame == std::vector<std::string>{std::string("Player.") + action};
    });
  });
  return frames;
}

int AloneCount(const Frames& frames, const std::string& key) {
  return static_cast<int>(std::count(frames.begin(), frames.end(), std::vector<std::string>{key}));
}

TEST(RefreshInfo, SendsThePartsBatchesInOrderWithTheirGates) {
  struct Case {
    const char* name;
    int func_key;
    const char* guild;
    Frames batches;
    bool guild_info;
    bool friends;
  };
  // func_key 5 is below the gate of 10 and 50 is above it. The guild case leaves batches empty and
  // checks only the guild and friend requests.
  const Case cases[] = {
      {"below every gate",
       5,
       "青龙帮",
       {{"Open_service_activity.Info", "Town.Get_players"},
        {"Item.Get_all_items", "Item.Get_all_pills", "Role.Get_all_buddies",
         "Skill.Get_all_skills_info"},
        {"Buddy.Form_info"},
        {"Side_quest.Get_no_award_side_quest_list"}},
       false,
       false},
      {"everything unlocked, no guild",
       50,
       "",
       {{"Checkin.Get_info", "Open_service_activity.Info", "Town.Get_players"},
        {"Item.Get_all_items", "Item.Get_all_pills", "Role.Get_all_buddies",
         "Skill.Get_all_skills_info"},
        {"Ghost.Get_all_ghost", "Challenge.Hero_info", "Paint.Info", "Buddy.Form_info"},
        {"Special_buddy_quest.Get_all_special_buddy_quest", "Soul.Get_info",
         "Side_quest.Get_no_award_side_quest_list"}},
       false,
       true},
      {"everything unlocked, in a guild", 50, "青龙帮", {}, true, true},
  };
  for (const Case& c : cases) {
    session::RoadFixture f;
    protocol::JsonParse(f.t.context().data_tables.tables, RefreshTables(10));
    session::Character character;
    character.func_key = c.func_key;
    session::PlayCharacter(f.game, character);
    std::shared_ptr<session::GameSession> s = session::ConnectedSession(f);
    ASSERT_TRUE(s) << c.name;
    s->group.group_name = c.guild;
    // Frames from connecting come before this index and are not compared.
    const int from = f.game.frames_received();

    RefreshCharacterInfo(*s);

    const Frames frames = RefreshFrames(f.game, from);
    // The minimum is 3 opening frames, 4 batches and the closing fighter request.
    ASSERT_GE(frames.size(), 8u) << c.name;
    EXPECT_EQ(frames[0], std::vector<std::string>{"Player.Info"}) << c.name;
    EXPECT_EQ(frames[1], std::vector<std::string>{"Role.Get_main_role_data"}) << c.name;
    EXPECT_EQ(frames[2], std::vector<std::string>{"Role.Get_role_info"}) << c.name;
    if (!c.batches.empty()) {
      // Frames 3 to 6 are the four batches.
      EXPECT_EQ(Frames(frames.begin() + 3, frames.begin() + 7), c.batches) << c.name;
    }
    EXPECT_EQ(AloneCount(frames, "Group.Get_detailed_info"), c.guild_info ? 1 : 0) << c.name;
    EXPECT_EQ(AloneCount(frames, "Friend.Get_friend_list"), c.friends ? 1 : 0) << c.name;
    // Partners and bag were answered in the batch: no retries.
    EXPECT_EQ(AloneCount(frames, "Role.Get_all_buddies"), 0) << c.name;
    EXPECT_EQ(AloneCount(frames, "Item.Get_all_items"), 0) << c.name;
    EXPECT_EQ(frames.back(), std::vector<std::string>{"Role.Get_module_fighter_num"}) << c.name;
    // The panels are redrawn last, in their fixed order.
    const std::vector<platform::Panel>& refreshes = f.t.ui.refreshes;
    // The last five refreshes come in a fixed order, after everything sent.
    ASSERT_GE(refreshes.size(), 5u) << c.name;
    EXPECT_EQ(
        std::vector<platform::Panel>(refreshes.end() - 5, refreshes.end()),
        (std::vector<platform::Panel>{platform::Panel::FormationPickers, platform::Panel::Player,
                                      platform::Panel::CountdownLabels,
                                      platform::Panel::PartnerLists, platform::Panel::BagLists}))
        << c.name;
  }
}

TEST(RefreshInfo, RetriesPartnersAndBagFiveTimesWhenUnanswered) {
  session::RoadFixture f;
  protocol::JsonParse(f.t.context().data_tables.tables, RefreshTables(10));
  session::Character character;
  character.buddies = false;
  character.bag = false;
  session::PlayCharacter(f.game, character);
  std::shared_ptr<session::GameSession> s = session::ConnectedSession(f);
  ASSERT_TRUE(s);
  const int from = f.game.frames_received();

  RefreshCharacterInfo(*s);

  const Frames frames = RefreshFrames(f.game, from);
  // Never answered, each is asked again alone five times, and the refresh still ends with the
  // fighter request.
  EXPECT_EQ(AloneCount(frames, "Role.Get_all_buddies"), 5);
  EXPECT_EQ(AloneCount(frames, "Item.Get_all_items"), 5);
  EXPECT_EQ(frames.back(), std::vector<std::string>{"Role.Get_module_fighter_num"});
}

}  // namespace
}  // namespace session
