/*
 * Table-driven tests for the pure helpers behind the hunter rooms: blacklist matching, member
 * readiness, room choice, team naming and partner lookup. Each case builds a bare
 * session::GameSession and fills only the twin_dragons fields (and the player id) that the helper
 * reads. No fixture or server is involved. SCOPED_TRACE names the failing case.
 */
#include "activities/events/hunter_rooms.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "activities/activity_fixture.h"

namespace events {
namespace {

using activities::testing::Json;
using activities::testing::kOwnId;

// A pid above 2^53 that agrees with kOwnId as a real.
constexpr int64_t kOwnTwin = 9007199254740992;

TEST(IsHunterBlacklisted, TheWholeNicknameByItsBytes) {
  session::GameSession s;
  s.events.twin_dragons.blacklist = {"岳不群", "Lin"};
  struct Case {
    const char* nick;
    int listed;
  };
  // Matching must be exact, byte for byte. "lin" differs from "Lin" only in case, one entry
  // carries a trailing space, another is a prefix, and one is empty, and each of these must miss.
  const Case cases[] = {{"岳不群", 1},  {"Lin", 1},  {"lin", 0},
                        {"岳不群 ", 0}, {"岳不", 0}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nick);
    EXPECT_EQ(IsHunterBlacklisted(s, c.nick), c.listed);
  }
}

TEST(AllHunterMembersReady, NoMemberUnready) {
  struct Case {
    const char* name;
    const char* partners;
    int ready;
  };
  // An empty partner list counts as ready, since no member is unready. A member without is_ready
  // counts as unready, so the flag must be present and set.
  const Case cases[] = {
      {"empty", "[]", 1},
      {"all ready", "[{'pid':1,'is_ready':1},{'pid':2,'is_ready':1}]", 1},
      {"the second unready", "[{'pid':1,'is_ready':1},{'pid':2,'is_ready':0}]", 0},
      {"a missing flag is unready", "[{'pid':1}]", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session::GameSession s;
    s.events.twin_dragons.partners = Json(c.partners);
    EXPECT_EQ(AllHunterMembersReady(s), c.ready);
  }
}

TEST(ChooseHunterRoom, TheHighestLevelAboveZeroPastTheBlacklistFirstOfEqual) {
  const std::string rooms =
      "[{'room_id':11,'level':50,'nick':'林平之'},{'room_id':12,'level':70,'nick':'岳不群'},"
      "{'room_id':13,'level':70,'nick':'左冷禅'},{'room_id':14,'level':0,'nick':'仪琳'}]";
  struct Case {
    const char* name;
    std::string rooms;
    std::vector<std::string> blacklist;
    int32_t room_id, level;
    const char* nick;
  };
  // Rooms 12 and 13 both have level 70, so the first one listed (12) wins. Blacklisting its owner
  // moves the choice to 13. Room 14 (level 0) is never taken, so blacklisting the three owners
  // above zero leaves nothing. The empty result is room_id -1, level 0 and an empty nick.
  const Case cases[] = {
      {"equal levels: the first", rooms, {}, 12, 70, "岳不群"},
      {"the blacklisted owner is passed over", rooms, {"岳不群"}, 13, 70, "左冷禅"},
      {"all owners above 0 blacklisted", rooms, {"岳不群", "左冷禅", "林平之"}, -1, 0, ""},
      {"level 0 only", "[{'room_id':14,'level':0,'nick':'仪琳'}]", {}, -1, 0, ""},
      {"empty", "[]", {}, -1, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session::GameSession s;
    s.events.twin_dragons.rooms = Json(c.rooms);
    s.events.twin_dragons.blacklist = c.blacklist;
    const HunterRoom room = ChooseHunterRoom(s);
    EXPECT_EQ(room.room_id, c.room_id);
    EXPECT_EQ(room.level, c.level);
    EXPECT_EQ(room.nick, c.nick);
  }
}

TEST(HunterTeamName, AWordOfListCThenACharacterOfListBThenOneOfListA) {
  struct Case {
    std::vector<int> draws;
    const char* name;
  };
  // The draws are scripted. The first picks a two-character word and the next two pick one
  // character each, which is how 4, 8, 20 gives the four characters shown. The draws 5, 30, 25 hit
  // each upper bound, so the bounds are inclusive.
  const Case cases[] = {
      {{4, 8, 20}, "侠侣雷逆"},
      {{1, 1, 1}, "双侠月仙"},
      {{5, 30, 25}, "无双光猎"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<int, int>> ranges;
    size_t next = 0;
    // The injected draw records the range it was asked for and returns the next scripted value.
    // The ranges check then pins both the order of the three draws and their bounds.
    const std::string name = HunterTeamName([&](int low, int high) {
      ranges.emplace_back(low, high);
      return c.draws[next++];
    });
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{1, 5}, {1, 30}, {1, 25}}));
  }
  // Random draws still give a word and two characters (each 3 bytes in UTF-8).
  EXPECT_EQ(HunterTeamName().size(), 12u);
}

TEST(HunterPartnerPid, TheFirstOtherMemberByTheWholePid) {
  struct Case {
    const char* name;
    std::string partners;
    int64_t pid;
  };
  // The own entry is skipped by its whole 64-bit pid. kOwnTwin would equal kOwnId as a double but
  // is still returned as the partner. When the only member is the player, the result is 0.
  const Case cases[] = {
      {"equal as reals, still another player",
       "[{'pid':" + std::to_string(kOwnId) + "},{'pid':" + std::to_string(kOwnTwin) + "}]",
       kOwnTwin},
      {"the first other", "[{'pid':21},{'pid':" + std::to_string(kOwnId) + "},{'pid':22}]", 21},
      {"alone", "[{'pid':" + std::to_string(kOwnId) + "}]", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session::GameSession s;
    s.player.player_id = kOwnId;
    s.events.twin_dragons.partners = Json(c.partners);
    EXPECT_EQ(HunterPartnerPid(s), c.pid);
  }
}

}  // namespace
}  // namespace events
