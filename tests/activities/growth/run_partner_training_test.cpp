/*
 * Tests RunPartnerTraining through GrowthFixture. Arm sets up one town with its price and five
 * roles, orders partners 5, 2, 3, 4 for training and answers every Buddy.Train. Slot17 fills the
 * stored train_buddies answer, which tells the run which of its three places are busy. The run
 * fills free places in list order and skips a partner at the player's level. It asks for the list
 * again when a stored training is over, and checks ingots or coins before each training.
 */
#include "activities/growth/run_partner_training.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/growth/growth_fixture.h"

namespace growth {
namespace {

using testing::GrowthFixture;

// Town 7 (key 700) trains for 5,000 copper; partners 2, 3 and 4 below the player's
// level 60, partner 5 at it.
void Arm(GrowthFixture& a) {
  a.SetFeature("伙伴训练", 20);
  a.Setting("自动训练升级", true);
  a.Table("TownList", "{'7':[7,700,'洛阳']}");
  a.Table("BuddyTrainList", "{'1':[1,7,0,5000]}");
  a.Table("RoleList", "{'2':[2,'岳灵珊'],'3':[3,'林平之'],'4':[4,'田伯光'],'5':[5,'仪琳']}");
  a.S().player.town_key = 700;
  a.S().player.coins = 6'000'000'000;
  a.S().player.ingot = 100;
  a.S().roles = {{1, 60}, {2, 20}, {3, 30}, {4, 40}, {5, 60}};
  session::SetSettingIntList(a.S().settings, "训练伙伴列表", {5, 2, 3, 4});
  // The run writes this level and exp into the trained role, found by role_id.
  a.Answer("Buddy.Train", "{'level':41,'exp':1234}");
}

// One entry of the training list: who trains, in which place, and when it ends.
std::string Training(int role_id, int pos, int64_t end_time) {
  return "{'role_id':" + std::to_string(role_id) + ",'pos':" + std::to_string(pos) +
         ",'end_time':" + std::to_string(end_time) + "}";
}

// Set straight into the session, so with nothing over the run uses it without asking the server.
void Slot17(GrowthFixture& a, const std::string& roles) {
  a.S().responses.train_buddies = testing::Json("{'roles':[" + roles + "]}");
}

TEST(RunPartnerTraining, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(GrowthFixture&)> close;
  };
  const Case cases[] = {
      {"loop off", [](GrowthFixture& a) { a.S().state = 2; }},
      {"setting off", [](GrowthFixture& a) { a.Setting("自动训练升级", false); }},
      {"locked", [](GrowthFixture& a) { a.SetFeature("伙伴训练", 51); }},
      {"three trainings, none over",
       [](GrowthFixture& a) {
         // All three places end exactly at the server clock, which is not yet over, so no place is
         // free and nothing is fetched.
         const int64_t end = a.S().timers.server_clock;
         Slot17(a, Training(7, 0, end) + "," + Training(8, 1, end) + "," + Training(9, 2, end));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrowthFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Slot17(a, "");
    c.close(a);
    a.Run(RunPartnerTraining);
    EXPECT_TRUE(a.Requests().empty());
    // No shortage line either: these gates close silently.
    EXPECT_TRUE(a.Lines({"[队伍]"}).empty());
  }
}

// Place 0 is busy and partner 5 is at the player's level, so partners 2 and 3 take places 1 and 2
// and partner 4 finds none. The new training is added to the stored list with end_time now +
// 28800.
TEST(RunPartnerTraining, PlacesOneAndTwoGoToTheFirstTwoPartnersTheThirdWaits) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  const int64_t now = a.S().timers.server_clock;
  // Ending exactly now is not over: nothing asked first.
  Slot17(a, Training(9, 0, now));
  a.Run(RunPartnerTraining);
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Buddy.Train", "Buddy.Train"}));
  EXPECT_EQ(a.Values("Buddy.Train", "pos"), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(a.Values("Buddy.Train", "role_id"), (std::vector<int64_t>{2, 3}));
  EXPECT_EQ(a.Values("Buddy.Train", "train_type"), (std::vector<int64_t>{0, 0}));
  EXPECT_EQ(a.Lines({"[队伍]"}),
            (std::vector<std::string>{"[队伍]训练伙伴:岳灵珊", "[队伍]训练伙伴:林平之"}));
  EXPECT_EQ(a.S().roles[1].level, 41);
  EXPECT_EQ(a.S().roles[1].exp, 1234);
  EXPECT_EQ(a.S().roles[3].level, 40);
  const protocol::JsonValue roles = protocol::JsonGetMember(a.S().responses.train_buddies, "roles");
  ASSERT_EQ(protocol::JsonArrayLength(roles), 3);
  const protocol::JsonValue added = protocol::JsonArrayElement(roles, 2);
  EXPECT_EQ(protocol::JsonMemberInt(added, "role_id"), 3);
  EXPECT_EQ(protocol::JsonMemberInt(added, "pos"), 2);
  EXPECT_EQ(protocol::JsonMemberInt64(added, "end_time"), now + 28800);
}

// The stored training ended one before the clock, so the list is fetched again. The fresh list,
// busy only with role 4, replaces it, so role 2 trains while role 4 does not.
TEST(RunPartnerTraining, AnOverTrainingAsksForTheListFirst) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  Slot17(a, Training(2, 0, a.S().timers.server_clock - 1));
  a.Answer("Buddy.Get_all_train_buddies", "{'roles':[" + Training(4, 0, 1900000000) + "]}");
  a.Run(RunPartnerTraining);
  EXPECT_EQ(a.Requests(), (std::vector<std::string>{"Buddy.Get_all_train_buddies", "Buddy.Train",
                                                    "Buddy.Train"}));
  EXPECT_EQ(a.Values("Buddy.Train", "role_id"), (std::vector<int64_t>{2, 3}));
}

// Advanced training (train_type 1) needs 30 ingots; plain training needs coins of at least the
// town's price, compared in full 64 bits. A price of 0 is taken as 20,000, and a town with no row
// costs nothing. A shortfall trains no one and logs one line.
TEST(RunPartnerTraining, WhatPaysForATraining) {
  struct Case {
    const char* name;
    bool advanced;
    int32_t ingots;
    int64_t coins;
    std::string price_table;
    std::vector<int64_t> trained;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"30 ingots", true, 30, 0, "{'1':[1,7,0,5000]}", {2, 3, 4}, {}},
      {"29 ingots",
       true,
       29,
       9'000'000'000,
       "{'1':[1,7,0,5000]}",
       {},
       {"[队伍]无法训练，元宝不足"}},
      {"coins equal to the price", false, 0, 5000, "{'1':[1,7,0,5000]}", {2, 3, 4}, {}},
      {"one coin fewer", false, 100, 4999, "{'1':[1,7,0,5000]}", {}, {"[队伍]无法训练，铜币不足"}},
      {"a price of 0 costs 20,000",
       false,
       0,
       19999,
       "{'1':[1,7,0,0]}",
       {},
       {"[队伍]无法训练，铜币不足"}},
      {"no row for the town", false, 0, 0, "{'1':[1,8,0,5000]}", {2, 3, 4}, {}},
      // By its low 32 bits the price would read 100, or a negative number.
      {"a price past 2^32",
       false,
       0,
       1'000'000,
       "{'1':[1,7,0,4294967396]}",
       {},
       {"[队伍]无法训练，铜币不足"}},
      {"a price past 2^31",
       false,
       0,
       1'000'000,
       "{'1':[1,7,0,2147483748]}",
       {},
       {"[队伍]无法训练，铜币不足"}},
      {"coins past 2^32 pay it",
       false,
       0,
       4'294'967'396,
       "{'1':[1,7,0,4294967396]}",
       {2, 3, 4},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrowthFixture a;
    ASSERT_TRUE(a.s);
    Arm(a);
    Slot17(a, "");
    a.Setting("训练高级类型", c.advanced);
    a.S().player.ingot = c.ingots;
    a.S().player.coins = c.coins;
    // Replaces Arm's price row for this case.
    a.Table("BuddyTrainList", c.price_table);
    a.Run(RunPartnerTraining);
    EXPECT_EQ(a.Values("Buddy.Train", "role_id"), c.trained);
    if (!c.trained.empty()) {
      EXPECT_EQ(a.Values("Buddy.Train", "train_type").front(), c.advanced ? 1 : 0);
    }
    std::vector<std::string> lines;
    // Drops the per-partner lines, so only shortage messages are compared.
    for (const std::string& line : a.Lines({"[队伍]"})) {
      if (line.find("训练伙伴:") == std::string::npos) lines.push_back(line);
    }
    EXPECT_EQ(lines, c.lines);
  }
}

// A Role.Get_all_buddies push during the Train rebuilds the roles in a new order, with role 2
// last. The answer's level 41 still lands on role 2 there, and role 3 keeps its 30.
TEST(RunPartnerTraining, TheRoleListRebuiltDuringTheTrainingStillGetsTheLevel) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  // Places 0 and 1 stay busy, so only place 2 is free and one partner trains.
  Slot17(a, Training(7, 0, 1900000000) + "," + Training(8, 1, 1900000000));
  a.f.game.On("Buddy.Train", [](testing::FakeGameServer& g, const testing::ReceivedRequest&) {
    g.Push("Role.Get_all_buddies",
           "{'buddies':[{'role_id':6,'level':1,'is_in_team':0},{'role_id':4,'level':40,"
           "'is_in_team':0},{'role_id':3,'level':30,'is_in_team':0},{'role_id':2,'level':20,"
           "'is_in_team':1}]}");
  });
  a.Run(RunPartnerTraining);
  EXPECT_EQ(a.Values("Buddy.Train", "role_id"), std::vector<int64_t>{2});
  ASSERT_EQ(a.S().roles.size(), 5u);
  EXPECT_EQ(a.S().roles[4].role_id, 2);
  EXPECT_EQ(a.S().roles[4].level, 41);
  EXPECT_EQ(a.S().roles[3].level, 30);
}

// The link closes at the first Train; the run returns in under 5000 on the fixture's clock with
// only that request sent.
TEST(RunPartnerTraining, TheLinkClosedAtATrainingEndsItQuietly) {
  GrowthFixture a;
  ASSERT_TRUE(a.s);
  Arm(a);
  Slot17(a, "");
  a.f.game.On("Buddy.Train", [](testing::FakeGameServer& g, const testing::ReceivedRequest&) {
    g.CloseClients();
  });
  const int64_t before = a.Now();
  a.Run(RunPartnerTraining);
  EXPECT_EQ(a.Requests(), std::vector<std::string>{"Buddy.Train"});
  EXPECT_LT(a.Now() - before, 5000);
}

}  // namespace
}  // namespace growth
