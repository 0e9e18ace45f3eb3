/*
 * Tests for the multi-mission helpers: picking a mission from the MultiMissionList table, choosing
 * and dropping rooms in a room list, and checking member readiness. SelectMultiMission takes only
 * a level and a key, so its test sets the table through an ActivityFixture first. The room tests
 * pass JSON lists built by Room. They use two ids above 2^53 that collide as doubles, so every id
 * must be compared as a whole int64.
 */
#include "activities/events/multi_mission_rooms.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "activities/activity_fixture.h"

namespace events {
namespace {

using activities::testing::ActivityFixture;
using activities::testing::Json;

// Two room ids above 2^53 that agree as reals.
constexpr int64_t kRoomA = 9007199254740993;
// kRoomB is 2^53. kRoomA is 2^53 + 1, which rounds to 2^53 as a double, so the two ids agree as
// reals.
constexpr int64_t kRoomB = 9007199254740992;

// Missions in this member order: 古墓 and 黑木崖 share key 8.
void SetMissions(ActivityFixture& a) {
  // Each row is 21 columns wide. The id goes in column 0, the quoted name in 1, the required level
  // in 3 and the key in 19.
  const auto row = [](int id, const char* name, int level, int key) {
    return session::Row(21, {{0, std::to_string(id)},
                             {1, std::string("'") + name + "'"},
                             {3, std::to_string(level)},
                             {19, std::to_string(key)}});
  };
  // The member order 101, 102, 103, 104 matters because the "first of equal keys" cases depend on
  // 102 coming before 104.
  a.SetTable(
      "MultiMissionList",
      Json("{'101':" + row(101, "山洞", 20, 5) + ",'102':" + row(102, "古墓", 40, 8) +
           ",'103':" + row(103, "绝情谷", 70, 12) + ",'104':" + row(104, "黑木崖", 30, 8) + "}"));
}

TEST(SelectMultiMission, TheHighestKeyThePlayerMayOpenFirstOfEqualKeys) {
  struct Case {
    const char* name;
    int32_t level, key, mission;
  };
  // A mission is eligible when its key is at most the given key and its level at most the given
  // level. The highest eligible key wins. At level 60 and key 10, missions 101 (key 5), 102 (8)
  // and 104 (8) qualify, and 102 is listed first. At level 35, mission 102 (level 40) drops out,
  // so 104 wins. The result 0 means no mission fits.
  const Case cases[] = {
      {"equal keys: the first in the table", 60, 10, 102},
      {"the level exactly and the key exactly", 40, 8, 102},
      {"a higher key needs a higher level", 60, 20, 102},
      {"level and key high enough", 75, 20, 103},
      {"the level shuts out the first of equal keys", 35, 10, 104},
      {"only the lowest", 25, 10, 101},
      {"level too low for all", 10, 20, 0},
      {"key too low for all", 60, 4, 0},
  };
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  SetMissions(a);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SelectMultiMission(c.level, c.key), c.mission);
  }
  // With an empty table nothing qualifies, so the result is 0.
  a.SetTable("MultiMissionList", Json("{}"));
  EXPECT_EQ(SelectMultiMission(60, 10), 0);
}

// Room builds one entry of a room list. A nonzero set_password marks a room with a password.
std::string Room(int64_t id, int mission, int num, int password) {
  return "{'room_id':" + std::to_string(id) + ",'mission_id':" + std::to_string(mission) +
         ",'num':" + std::to_string(num) + ",'set_password':" + std::to_string(password) + "}";
}

TEST(ChooseMultiMissionRoom, NoPasswordAndForAMissionFewerThanThreeMembers) {
  const std::string rooms = "[" + Room(71, 102, 1, 1) + "," + Room(31, 101, 1, 0) + "," +
                            Room(32, 102, 3, 0) + "," + Room(kRoomA, 102, 2, 0) + "]";
  struct Case {
    const char* name;
    std::string rooms;
    int32_t kind, mission;
    std::optional<int64_t> room;
    int32_t room_mission;
  };
  // Kind -1 takes the first room without a password, whatever its mission or fill. In the second
  // case that is room 32, which is full and belongs to mission 102, even though 101 was asked for.
  // Kind 0, or a mission id as the kind, needs a room of that mission with fewer than 3 members.
  // Room 71 has a password and room 32 holds 3, so only kRoomA remains and must come back with its
  // full id.
  const Case cases[] = {
      {"随机: the first without a password", rooms, -1, 102, 31, 101},
      {"随机: a full room too", "[" + Room(32, 102, 3, 0) + "]", -1, 101, 32, 102},
      {"最高: the mission with room left, whole id", rooms, 0, 102, kRoomA, 102},
      {"a mission id", rooms, 101, 101, 31, 101},
      {"no room of the mission", rooms, 0, 104, std::nullopt, 0},
      {"only rooms with a password", "[" + Room(71, 102, 1, 1) + "]", -1, 102, std::nullopt, 0},
      {"an empty list", "[]", -1, 102, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<MultiMissionRoom> room =
        ChooseMultiMissionRoom(Json(c.rooms), c.kind, c.mission);
    // Presence is compared first so the room is only dereferenced when both sides expect one.
    ASSERT_EQ(room.has_value(), c.room.has_value());
    if (!room) continue;
    EXPECT_EQ(room->room_id, *c.room);
    EXPECT_EQ(room->mission_id, c.room_mission);
  }
}

TEST(DropMultiMissionRoom, DropsTheFirstOfThatWholeIdOnly) {
  // kRoomB comes first and equals kRoomA as a double. Only the first entry with the exact kRoomA
  // id (mission 102) may go, leaving kRoomB and the second kRoomA (mission 101).
  protocol::JsonValue rooms = Json("[" + Room(kRoomB, 102, 1, 0) + "," + Room(kRoomA, 102, 1, 0) +
                                   "," + Room(kRoomA, 101, 1, 0) + "]");
  DropMultiMissionRoom(rooms, kRoomA);
  // Both sides go through JsonToText so the comparison covers member order and values without
  // depending on how the text was written.
  EXPECT_EQ(protocol::JsonToText(rooms),
            protocol::JsonToText(
                Json("[" + Room(kRoomB, 102, 1, 0) + "," + Room(kRoomA, 101, 1, 0) + "]")));
  // An id that is not in the list changes nothing, so the length stays 2.
  DropMultiMissionRoom(rooms, 5);
  EXPECT_EQ(protocol::JsonArrayLength(rooms), 2);
}

TEST(AllRoomMembersReady, NoMemberUnready) {
  struct Case {
    const char* name;
    const char* partners;
    int ready;
  };
  // Same rule as for the hunter rooms, applied to the multi-mission partners: the empty list
  // counts as ready and a missing is_ready counts as unready.
  const Case cases[] = {
      {"empty", "[]", 1},
      {"all ready", "[{'pid':1,'is_ready':1},{'pid':2,'is_ready':1}]", 1},
      {"one unready", "[{'pid':1,'is_ready':1},{'pid':2,'is_ready':0}]", 0},
      {"a missing flag is unready", "[{'pid':1,'is_ready':1},{'pid':2}]", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session::GameSession s;
    s.events.multi_mission.partners = Json(c.partners);
    EXPECT_EQ(AllRoomMembersReady(s), c.ready);
  }
}

}  // namespace
}  // namespace events
