/*
 * Checks that a GameSession starts blank, both when default-constructed and when made by
 * MakeBlankSession. Tables of named accessor lambdas cover the numeric, text and JSON members, and
 * ExpectBlank walks each table expecting zero, empty text or an empty JSON value, printing the
 * member's path when one fails. Members that fit no table (buffers, links, the day stamp, the
 * round array and the lists that start with one blank element) are checked one by one after the
 * loops. A new member is covered by adding a row to the matching table or a line to ExpectBlank.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "protocol/json_value.h"
#include "session/game_session.h"
#include "session/settings_access.h"

namespace session {
namespace {

using protocol::JsonValue;

// A named integer member; `get` widens it to int64_t so a single EXPECT_EQ against 0 serves
// members of every integer width.
struct NumberField {
  const char* name;
  std::function<int64_t(const GameSession&)> get;
};

// A named text member, handed back by reference so the check reads the session's own string.
struct TextField {
  const char* name;
  std::function<const std::string&(const GameSession&)> get;
};

// A named JSON member, compared by its type rather than its contents.
struct JsonField {
  const char* name;
  std::function<const JsonValue&(const GameSession&)> get;
};

struct TextListField {
  const char* name;
  std::function<const std::vector<std::string>&(const GameSession&)> get;
};

// Built once on first call and reused by every later call; each name is the dotted path printed
// when that member is not 0.
const std::vector<NumberField>& NumberFields() {
  // Every row reads a member directly except the last, which looks a setting up by key through
  // SettingInt, so a blank session's settings must give 0 for that key.
  static const std::vector<NumberField> fields = {
      {"state", [](const GameSession& s) { return s.state; }},
      {"cross_state", [](const GameSession& s) { return s.cross_state; }},
      {"login_params.si", [](const GameSession& s) { return s.login_params.si; }},
      {"connection.wait_counter", [](const GameSession& s) { return s.connection.wait_counter; }},
      {"connection.game_trailer", [](const GameSession& s) { return s.connection.game_trailer; }},
      {"connection.port", [](const GameSession& s) { return s.connection.port; }},
      {"player.player_id", [](const GameSession& s) { return s.player.player_id; }},
      {"player.coins", [](const GameSession& s) { return s.player.coins; }},
      {"player.func_key", [](const GameSession& s) { return s.player.func_key; }},
      {"group.group_id", [](const GameSession& s) { return s.group.group_id; }},
      {"timers.server_clock", [](const GameSession& s) { return s.timers.server_clock; }},
      {"timers.last_keepalive", [](const GameSession& s) { return s.timers.last_keepalive; }},
      {"timers.pass_countdown", [](const GameSession& s) { return s.timers.pass_countdown; }},
      {"run_state.pass_busy", [](const GameSession& s) { return s.run_state.pass_busy; }},
      {"counters.convoys_left", [](const GameSession& s) { return s.counters.convoys_left; }},
      {"battle.status", [](const GameSession& s) { return s.battle.status; }},
      {"battle.position", [](const GameSession& s) { return s.battle.position; }},
      {"responses.answered", [](const GameSession& s) { return s.responses.answered; }},
      {"responses.cross_contest_points",
       [](const GameSession& s) { return s.responses.cross_contest_points; }},
      {"holy_land.ProtocolLogFile",
       [](const GameSession& s) { return s.events.holy_land.ProtocolLogFile; }},
      {"holy_land.boss_health",
       [](const GameSession& s) { return s.events.holy_land.boss_health; }},
      {"twin_dragons.window", [](const GameSession& s) { return s.events.twin_dragons.window; }},
      {"twin_dragons.leader_pid",
       [](const GameSession& s) { return s.events.twin_dragons.leader_pid; }},
      {"cross_login.sid", [](const GameSession& s) { return s.events.cross_login.sid; }},
      {"panning.wear", [](const GameSession& s) { return s.events.panning.wear; }},
      {"settings.跨服战场矿点",
       [](const GameSession& s) { return SettingInt(s.settings, "跨服战场矿点"); }},
  };
  return fields;
}

// Each lambda states `-> const std::string&`; without it the lambda would return a copy, and the
// std::function would hand back a reference to a destroyed temporary.
const std::vector<TextField>& TextFields() {
  static const std::vector<TextField> fields = {
      {"account.UserID",
       [](const GameSession& s) -> const std::string& { return s.account.UserID; }},
      {"account.Cookies",
       [](const GameSession& s) -> const std::string& { return s.account.Cookies; }},
      {"login_params.hash_code",
       [](const GameSession& s) -> const std::string& { return s.login_params.hash_code; }},
      {"connection.awaited",
       [](const GameSession& s) -> const std::string& { return s.connection.awaited; }},
      {"connection.host",
       [](const GameSession& s) -> const std::string& { return s.connection.host; }},
      {"player.nickname",
       [](const GameSession& s) -> const std::string& { return s.player.nickname; }},
      {"group.group_name",
       [](const GameSession& s) -> const std::string& { return s.group.group_name; }},
      {"responses.last_tactic",
       [](const GameSession& s) -> const std::string& { return s.responses.last_tactic; }},
      {"cross_login.info",
       [](const GameSession& s) -> const std::string& { return s.events.cross_login.info; }},
      {"twin_dragons.team_name",
       [](const GameSession& s) -> const std::string& { return s.events.twin_dragons.team_name; }},
      {"guild_school.answer_d",
       [](const GameSession& s) -> const std::string& { return s.events.guild_school.answer_d; }},
      {"settings.settings_path",
       [](const GameSession& s) -> const std::string& { return s.settings.settings_path; }},
  };
  return fields;
}

// Stringizes the path for the name and reuses the same path in the accessor, so the reported name
// always matches the member read; the explicit return type avoids returning a JsonValue copy
// through a reference.
#define JSON_FIELD(path)                                                   \
  {                                                                        \
#path, [](const GameSession& s) -> const JsonValue& { return s.path; } \
  }

// Every entry must have JsonGetType equal to kJsonEmpty, so a member holding an empty object or
// array would still count as filled.
const std::vector<JsonField>& JsonFields() {
  static const std::vector<JsonField> fields = {
      JSON_FIELD(battle.start_info),
      JSON_FIELD(battle.fightnum_info),
      JSON_FIELD(battle.round_info),
      JSON_FIELD(responses.shared_answer),
      JSON_FIELD(responses.shared_answer2),
      JSON_FIELD(responses.formation_info),
      JSON_FIELD(responses.fight_beasts),
      JSON_FIELD(responses.skills_info),
      JSON_FIELD(responses.trial_info),
      JSON_FIELD(responses.ghosts),
      JSON_FIELD(responses.reward_list),
      JSON_FIELD(responses.team_cooperate),
      JSON_FIELD(responses.study_info),
      JSON_FIELD(responses.train_buddies),
      JSON_FIELD(responses.hero_info),
      JSON_FIELD(responses.set_infos),
      JSON_FIELD(responses.prison_rabbit_info),
      JSON_FIELD(responses.side_quests),
      JSON_FIELD(responses.soul_info),
      JSON_FIELD(responses.sword_soul_info),
      JSON_FIELD(responses.world_situation),
      JSON_FIELD(responses.rabbit_treasure_info),
      JSON_FIELD(responses.cross_contest_match),
      JSON_FIELD(responses.fighter_nums),
      JSON_FIELD(responses.mail_list),
      JSON_FIELD(events.cross_login.activities),
      JSON_FIELD(events.holy_land.enemies),
      JSON_FIELD(events.holy_land.rank),
      JSON_FIELD(events.holy_land.lights),
      JSON_FIELD(events.multi_mission.rooms),
      JSON_FIELD(events.multi_mission.partners),
      JSON_FIELD(events.twin_dragons.rooms),
      JSON_FIELD(events.twin_dragons.partners),
      JSON_FIELD(events.twin_dragons.opponent),
      JSON_FIELD(events.sword_tournament.opponent),
      JSON_FIELD(events.camp.opponent),
      JSON_FIELD(events.ice_fire.ice_players),
      JSON_FIELD(events.ice_fire.fire_players),
      JSON_FIELD(events.ice_fire.team_info),
      JSON_FIELD(events.ice_fire.minings),
      JSON_FIELD(events.ice_fire.bufs),
      JSON_FIELD(events.rabbit_invasion.rabbits),
      JSON_FIELD(events.rabbit_invasion.in_cage),
      JSON_FIELD(events.championship.channel_list),
      JSON_FIELD(events.panning.items),
  };
  return fields;
}

#undef JSON_FIELD

// Uses EXPECT rather than ASSERT throughout, so a single run reports every member that is not
// blank instead of stopping at the first.
void ExpectBlank(const GameSession& s) {
  for (const auto& field : NumberFields()) EXPECT_EQ(field.get(s), 0) << field.name;
  for (const auto& field : TextFields()) EXPECT_TRUE(field.get(s).empty()) << field.name;
  for (const auto& field : JsonFields()) {
    EXPECT_EQ(protocol::JsonGetType(field.get(s)), protocol::kJsonEmpty) << field.name;
  }

  // Byte buffers for the game link start with nothing received or sent.
  EXPECT_TRUE(s.connection.game_buffer.empty());
  EXPECT_TRUE(s.connection.last_packet.empty());
  // The day stamp must equal a default-constructed DateTime, which is the value day-change logic
  // compares against.
  EXPECT_EQ(s.timers.last_day, platform::DateTime{});
  EXPECT_EQ(s.battle.round_extra, (std::array<int32_t, 3>{0, 0, 0}));
  // No link object exists yet, so nothing is connected on the game, cross-server or policy side.
  EXPECT_EQ(s.connection.game_link, nullptr);
  EXPECT_EQ(s.connection.cross_link, nullptr);
  EXPECT_EQ(s.connection.policy_link, nullptr);

  // These lists start with one blank element.
  EXPECT_EQ(s.roles, std::vector<RoleEntry>{RoleEntry{}});
  // Each vector is compared whole, so an extra element or a first element differing from its
  // default both fail.
  EXPECT_EQ(s.items, std::vector<ItemEntry>{ItemEntry{}});
  EXPECT_EQ(s.defeats, std::vector<DefeatRecord>{DefeatRecord{}});
  EXPECT_EQ(s.rob_defeats, std::vector<RobDefeatRecord>{RobDefeatRecord{}});
  EXPECT_EQ(s.schedule, std::vector<ActivitySchedule>{ActivitySchedule{}});
  // Cooldowns and ready ids likewise hold a single zero rather than being empty.
  EXPECT_EQ(s.timers.strengthen_cooldowns, std::vector<int32_t>{0});
  EXPECT_EQ(s.battle.ready_ids, std::vector<int64_t>{0});

  // The two text lists use the same named-accessor pattern as the tables above; each must hold
  // exactly one empty string.
  const std::vector<TextListField> event_lists = {
      {"multi_mission.texts",
       [](const GameSession& g) -> const std::vector<std::string>& {
         return g.events.multi_mission.texts;
       }},
      {"twin_dragons.blacklist",
       [](const GameSession& g) -> const std::vector<std::string>& {
         return g.events.twin_dragons.blacklist;
       }},
  };
  for (const auto& list : event_lists) {
    EXPECT_EQ(list.get(s), std::vector<std::string>{std::string()}) << list.name;
  }
}

// The temporary binds to ExpectBlank's const reference and lives until the call returns.
TEST(BlankSession, DefaultConstructedSessionIsBlank) { ExpectBlank(GameSession()); }

TEST(BlankSession, MakeBlankSessionGivesABlankSession) {
  const std::shared_ptr<GameSession> made = MakeBlankSession();
  // ASSERT stops the test here, so a null result is never dereferenced by ExpectBlank.
  ASSERT_NE(made, nullptr);
  ExpectBlank(*made);
}

}  // namespace
}  // namespace session
