/*
 * Exercises RunSwordSoul, which surveys the sword soul bag, feeds weak souls into one target soul
 * with Sword_soul.Move, and makes free draws with Sword_soul.Draw. Soul, Info, Drawn and Moved
 * build the JSON answers. Arm unlocks the feature, sets the quality at or below which souls are
 * devoured, and grants six free draws; qualities come from the last column of SwordSoulList. Each
 * test scripts Get_info, Draw and Move answers, runs the routine, and checks the fields of the
 * requests sent and the log. Together they pin the order of survey, devouring and drawing, which
 * box a draw uses, and what ends the draws.
 */
#include "activities/growth/run_sword_soul.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/growth/soul_fixture.h"

namespace growth {
namespace {

using testing::SoulFixture;

std::string Soul(int pos, int id, int level) {
  return "{'pos':" + std::to_string(pos) + ",'sword_soul_id':" + std::to_string(id) +
         ",'level':" + std::to_string(level) + ",'exp':0}";
}

std::string Info(const std::vector<std::string>& souls, int free_num, int box_state) {
  std::string list;
  for (const std::string& soul : souls) list += (list.empty() ? "" : ",") + soul;
  return "{'kendo_level':0,'box_state':" + std::to_string(box_state) +
         ",'fragment_num':0,'ingot_num':0,'free_num':" + std::to_string(free_num) +
         ",'sword_souls':[" + list + "],'unlock_storage_pos':0}";
}

std::string Drawn(int pos, int id, int box_state) {
  return "{'pos':" + std::to_string(pos) +
         ",'fragment_num':0,'box_state':" + std::to_string(box_state) +
         ",'sword_soul_id':" + std::to_string(id) + "}";
}

std::string Moved(int level) {
  // Every move answer reports the target at place 2 with the given level; the level is what the
  // run checks to find the target full.
  return "{'level':" + std::to_string(level) + ",'exp':0,'pos':2,'sword_soul_id':402}";
}

// 剑心 unlocked and the free draws on, six left; souls of qualities 1 to 4.
void Arm(SoulFixture& a, int devour_quality) {
  a.SetFeature("剑心", 30);
  a.Setting("自动免费拔剑", true);
  // Souls of this quality or lower are devoured: 2 takes in 101 and 201, 1 takes only 101, and 0
  // takes none.
  session::SetSettingInt(a.S().settings, "免费拔剑品质", devour_quality);
  a.S().counters.free_sword_draws = 6;
  a.Table("SwordSoulList",
          "{'101':[101,0,0,'青锋',0,1],'201':[201,0,0,'紫电',0,2],'301':[301,0,0,'龙泉',0,3],"
          "'401':[401,0,0,'湛卢',0,4],'402':[402,0,0,'干将',0,4]}");
}

// Qualities 3, 4, 4 at levels 2, 12, 5, then souls of qualities 1 and 2 at level 1 up
// to `bag` souls, and one of quality 1 outside the bag.
std::vector<std::string> Bag(int bag) {
  std::vector<std::string> souls = {Soul(0, 301, 2), Soul(1, 401, 12), Soul(2, 402, 5)};
  // Odd places get 101 (quality 1) and even places get 201 (quality 2), so a bag of 18 holds
  // fifteen weak souls at places 3 to 17.
  for (int pos = 3; pos < bag; ++pos) souls.push_back(Soul(pos, pos % 2 ? 101 : 201, 1));
  // Place 25 lies outside the bag and is never moved, though it is quality 1.
  souls.push_back(Soul(25, 101, 1));
  return souls;
}

TEST(RunSwordSoul, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(SoulFixture&)> close;
  };
  const Case cases[] = {
      {"loop off", [](SoulFixture& a) { a.S().state = 2; }},
      {"locked", [](SoulFixture& a) { a.SetFeature("剑心", 51); }},
      {"no FuncList row", [](SoulFixture& a) { a.DropFeature("剑心"); }},
      {"setting off", [](SoulFixture& a) { a.Setting("自动免费拔剑", false); }},
      {"no free draw left", [](SoulFixture& a) { a.S().counters.free_sword_draws = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoulFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, 2);
    a.Answer("Sword_soul.Get_info", Info(Bag(18), 1, 3));
    c.close(a);
    RunSwordSoul(a.s);
    EXPECT_TRUE(a.Requests().empty());
  }
}

TEST(RunSwordSoul, SurveyDevourAndDraws) {
  struct Case {
    const char* name;
    int devour_quality;
    int bag;
    std::vector<int64_t> moved_from;  // all into the third soul, place 2
  };
  std::vector<int64_t> weak;
  for (int pos = 3; pos < 18; ++pos) weak.push_back(pos);
  std::vector<int64_t> weak_then_drawn = weak;
  weak_then_drawn.push_back(3);
  // With 18 souls the weak ones at 3 to 17 go into the target before drawing, the list is fetched
  // again, and the drawn quality-1 soul at 3 follows them. With 17 souls nothing is devoured first
  // and only the drawn soul at 17 is. With quality 0 the draw lands at 18 and stays there.
  const Case cases[] = {
      {"18 souls: the weak ones, then the drawn one", 2, 18, weak_then_drawn},
      {"devour quality 0 devours nothing", 0, 18, {}},
      {"17 souls: only the drawn one", 2, 17, {17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoulFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, c.devour_quality);
    // After the devouring the bag holds the first three.
    a.Sequence(
        "Sword_soul.Get_info",
        {Info(Bag(c.bag), 1, 3), Info({Soul(0, 301, 2), Soul(1, 401, 12), Soul(2, 402, 6)}, 1, 3)});
    // Soul 402 at place 2 is the target, not the level-12 soul 401 at place 1.
    a.Answer("Sword_soul.Move", Moved(6));
    // After a devouring has emptied the bag from place 3, the draw lands there; otherwise it lands
    // at the first place past the bag.
    const int drawn_pos = c.moved_from.size() > 1 ? 3 : c.bag;
    a.Answer("Sword_soul.Draw", Drawn(drawn_pos, 101, 1));

    RunSwordSoul(a.s);

    EXPECT_EQ(a.Values("Sword_soul.Move", "from"), c.moved_from);
    for (int64_t to : a.Values("Sword_soul.Move", "to")) EXPECT_EQ(to, 2);
    // One Get_info, a second one only after a devouring, and the free draw from 阔剑.
    EXPECT_EQ(a.Count("Sword_soul.Get_info"), c.moved_from.size() > 1 ? 2u : 1u);
    // Box 1 follows from box_state 3 in the survey; draw_type and props_pos stay 0.
    EXPECT_EQ(a.Values("Sword_soul.Draw", "box"), std::vector<int64_t>{1});
    EXPECT_EQ(a.Values("Sword_soul.Draw", "draw_type"), std::vector<int64_t>{0});
    EXPECT_EQ(a.Values("Sword_soul.Draw", "props_pos"), std::vector<int64_t>{0});
  }
}

TEST(RunSwordSoul, TheLogOfADevouringRun) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 1);
  a.Answer("Sword_soul.Get_info",
           Info({Soul(0, 301, 2), Soul(1, 101, 1), Soul(2, 201, 1), Soul(3, 101, 12)}, 2, 3));
  a.Answer("Sword_soul.Move", Moved(4));
  // The first draw's answer turns box_state to 1, so the second draw uses box 0. Its quality-1
  // soul is devoured into 301, the target here as the highest quality held.
  a.Sequence("Sword_soul.Draw", {Drawn(1, 201, 1), Drawn(3, 101, 5)});
  // 18 souls are needed before drawing: these four are not devoured then.
  RunSwordSoul(a.s);
  EXPECT_EQ(a.Lines({"[剑心]"}), (std::vector<std::string>{
                                     "[剑心]拔【阔剑】", "[剑心]拔剑,获得:紫电", "[剑心]拔【铁剑】",
                                     "[剑心]拔剑,获得:青锋", "[剑心]不符合品质,被龙泉吞噬"}));
  EXPECT_EQ(a.Values("Sword_soul.Move", "from"), std::vector<int64_t>{3});
  EXPECT_EQ(a.Values("Sword_soul.Draw", "box"), (std::vector<int64_t>{1, 0}));
}

TEST(RunSwordSoul, TheBoxFollowsTheLitBoxes) {
  struct Case {
    int box_state;
    int64_t box;
    const char* line;
  };
  const Case cases[] = {
      {7, 0, "[剑心]拔【铁剑】"}, {0, 0, "[剑心]拔【铁剑】"}, {17, 4, "[剑心]拔【神剑】"},
      {3, 1, "[剑心]拔【阔剑】"}, {5, 2, "[剑心]拔【魔剑】"}, {9, 3, "[剑心]拔【宝剑】"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box_state);
    SoulFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, 0);
    a.Answer("Sword_soul.Get_info", Info({}, 1, c.box_state));
    a.Answer("Sword_soul.Draw", Drawn(0, 101, 1));
    RunSwordSoul(a.s);
    EXPECT_EQ(a.Values("Sword_soul.Draw", "box"), std::vector<int64_t>{c.box});
    EXPECT_EQ(a.Lines({"[剑心]拔【"}), std::vector<std::string>{c.line});
  }
}

TEST(RunSwordSoul, AnUnansweredListDrawsNothingWhateverTheCountSays) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 2);
  a.Answer("Sword_soul.Draw", Drawn(0, 101, 1));
  RunSwordSoul(a.s);
  // Without the survey nothing is drawn, and the six free draws stay counted.
  EXPECT_EQ(a.Requests(), std::vector<std::string>{"Sword_soul.Get_info"});
  EXPECT_EQ(a.S().counters.free_sword_draws, 6);
}

TEST(RunSwordSoul, WhatEndsTheDraws) {
  struct Case {
    const char* name;
    std::vector<std::string> souls;
    std::string move;
    size_t draws;
    std::string last_line;
    int free_num = 3;
  };
  std::vector<std::string> nineteen;
  for (int pos = 0; pos < 19; ++pos) nineteen.push_back(Soul(pos, 301, 12));
  const Case cases[] = {
      {"the target full", {Soul(0, 301, 9)}, Moved(10), 1, "[剑心]龙泉剑心满10级了"},
      {"the bag full", nineteen, Moved(1), 1, "[剑心]剑心背包满了，无法拔剑"},
      {"the free draws used", {Soul(0, 301, 2)}, Moved(3), 3, "[剑心]不符合品质,被龙泉吞噬"},
      // The day grants six, whatever count the answer gives.
      {"the day's six used", {Soul(0, 301, 2)}, Moved(3), 6, "[剑心]不符合品质,被龙泉吞噬", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoulFixture a;
    ASSERT_TRUE(a.s);
    Arm(a, 1);
    a.Answer("Sword_soul.Get_info", Info(c.souls, c.free_num, 1));
    a.Answer("Sword_soul.Draw", Drawn(19, 101, 1));
    a.Answer("Sword_soul.Move", c.move);
    RunSwordSoul(a.s);
    EXPECT_EQ(a.Count("Sword_soul.Draw"), c.draws);
    ASSERT_FALSE(a.Lines({"[剑心]"}).empty());
    EXPECT_EQ(a.Lines({"[剑心]"}).back(), c.last_line);
  }
}

TEST(RunSwordSoul, ASoulTheTableLacksNeverBecomesTheTarget) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 2);
  // Soul 999 has no table row, so the first drawn soul becomes the target and nothing is moved.
  a.Answer("Sword_soul.Get_info", Info({Soul(0, 999, 1)}, 1, 1));
  a.Answer("Sword_soul.Draw", Drawn(1, 101, 1));
  a.Answer("Sword_soul.Move", Moved(2));
  RunSwordSoul(a.s);
  // The drawn soul becomes the target instead of feeding the unknown one.
  EXPECT_EQ(a.Count("Sword_soul.Move"), 0u);
  EXPECT_EQ(a.Lines({"[剑心]"}),
            (std::vector<std::string>{"[剑心]拔【铁剑】", "[剑心]拔剑,获得:青锋"}));
}

TEST(RunSwordSoul, ALinkClosedMidRunEndsItQuietly) {
  SoulFixture a;
  ASSERT_TRUE(a.s);
  Arm(a, 2);
  a.Answer("Sword_soul.Get_info", Info(Bag(18), 3, 3));
  a.Answer("Sword_soul.Move", Moved(3));
  // The second move closes the link, so no draw is made and only two log lines are written.
  a.CloseAt("Sword_soul.Move", 2);
  RunSwordSoul(a.s);
  EXPECT_EQ(a.Count("Sword_soul.Move"), 2u);
  EXPECT_EQ(a.Count("Sword_soul.Draw"), 0u);
  EXPECT_EQ(a.Lines({"[剑心]"}).size(), 2u);
}

}  // namespace
}  // namespace growth
