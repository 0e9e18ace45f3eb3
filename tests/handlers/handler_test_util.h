/*
 * Shared helpers for the handler tests. Answer turns single-quoted text into parsed JSON, Capture
 * snapshots every session field a handler can write into a Records value, and ExpectRecords
 * compares two snapshots field by field. HandlerProgram owns a test program with the built-in
 * protocol loaded, and RunCases drives a module's switch through a table, resetting the session
 * and the recorded UI runs before each row. LogLines and Text put log output and JSON slots into
 * comparable string form.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_context.h"
#include "link/definition_loader.h"
#include "protocol/json_value.h"
#include "session/game_session.h"
#include "support/test_program.h"

namespace session {

// Readable failures for the records the handlers write.
inline void PrintTo(const ItemEntry& e, std::ostream* os) {
  *os << "{id " << e.item_id << " pos " << e.pos << " num " << e.num << " lvl "
      << e.strengthen_level << " priv " << e.is_private << "}";
}

// gtest finds these overloads by argument lookup in namespace session, so mismatched item and role
// vectors print every field of each entry.
inline void PrintTo(const RoleEntry& e, std::ostream* os) {
  *os << "{role " << e.role_id << " lvl " << e.level << " team " << e.is_in_team << " exp " << e.exp
      << "/" << e.max_exp << " hp " << e.health << " att " << e.attack << " def " << e.defend
      << " cul " << e.cultivation << " spd " << e.speed << " fight " << e.fight_num << "}";
}

}  // namespace session

namespace handlers::testing {

// An answer written with single quotes, as the decoder would hand it over.
inline protocol::JsonValue Answer(std::string text) {
  // Every single quote becomes a double quote, so an answer written this way cannot hold a literal
  // apostrophe.
  std::replace(text.begin(), text.end(), '\'', '"');
  protocol::JsonValue v;
  // A failed parse marks the test failed but still returns, handing back whatever v holds.
  EXPECT_TRUE(protocol::JsonParse(v, text)) << text;
  return v;
}

// The log box's lines as tag + text.
inline std::vector<std::string> LogLines(const testing_support::RecordingUiServices& ui) {
  std::vector<std::string> lines;
  for (const auto& run : ui.runs) {
    // Only runs written to the log box count; all other boxes are skipped.
    if (run.box != platform::RichTextBox::Log) continue;
    // A line is a run that ends in CRLF, with the CRLF stripped; a run without it adds no line.
    if (run.text.size() >= 2 && run.text.ends_with("\r\n")) {
      lines.push_back(run.text.substr(0, run.text.size() - 2));
    }
  }
  return lines;
}

// Puts a game-data table (written with single quotes) into the program's tables.
inline void SetTable(std::string_view name, std::string text) {
  protocol::JsonValue& tables = app::Program().data_tables.tables;
  protocol::JsonSetMember(tables, name, Answer(std::move(text)));
}

// An unset JSON slot shows as "<empty>", so it differs from any real answer text, including an
// empty object.
inline std::string Text(const protocol::JsonValue& v) {
  return protocol::JsonGetType(v) == protocol::kJsonEmpty ? std::string("<empty>")
                                                          : protocol::JsonToText(v);
}

// The part of the session that the handlers write, in comparable form.
struct Records {
  session::PlayerRecord player;
  session::GroupRecord group;
  session::SessionTimers timers;
  session::RunStateRecord run_state;
  session::ActivityCounters counters;
  std::vector<session::ItemEntry> items;
  std::vector<session::RoleEntry> roles;
  int32_t answered = 0;
  int32_t result = 0;
  int32_t buddies_loaded = 0;
  int32_t game_trailer = 0;
  int32_t cross_state = 0;
  int32_t camp_stage = 0;
  int32_t camp_side = 0;
  int32_t number = 0;
  int32_t event = 0;
  int32_t chop_goblin_id = 0;
  int32_t cross_contest_points = 0;
  // JSON slots are held as Text output so they compare and print as plain strings.
  std::string cross_contest_match, fight_beasts;
  std::string cross_info, cross_time, cross_hash, cross_activities;
  std::string shared_answer, shared_answer2, team_cooperate, fighter_nums, camp_opponent;
};

// Whole records are copied as they are, while each loose field is read from where it lives: the
// response store, the connection, the events or the session itself.
inline Records Capture(const session::GameSession& s) {
  Records r;
  r.player = s.player;
  r.group = s.group;
  r.timers = s.timers;
  r.run_state = s.run_state;
  r.counters = s.counters;
  r.items = s.items;
  r.roles = s.roles;
  r.answered = s.responses.answered;
  r.result = s.responses.result;
  r.buddies_loaded = s.responses.buddies_loaded;
  r.game_trailer = s.connection.game_trailer;
  r.cross_state = s.cross_state;
  r.camp_stage = s.events.camp.stage;
  r.camp_side = s.events.camp.camp_side;
  r.number = s.responses.number;
  r.event = s.responses.event;
  r.chop_goblin_id = s.responses.chop_goblin_id;
  r.cross_contest_points = s.responses.cross_contest_points;
  r.cross_contest_match = Text(s.responses.cross_contest_match);
  r.fight_beasts = Text(s.responses.fight_beasts);
  r.cross_info = s.events.cross_login.info;
  r.cross_time = s.events.cross_login.time;
  r.cross_hash = s.events.cross_login.hash;
  r.cross_activities = Text(s.events.cross_login.activities);
  r.shared_answer = Text(s.responses.shared_answer);
  r.shared_answer2 = Text(s.responses.shared_answer2);
  r.team_cooperate = Text(s.responses.team_cooperate);
  r.fighter_nums = Text(s.responses.fighter_nums);
  r.camp_opponent = Text(s.events.camp.opponent);
  return r;
}

inline void ExpectRecords(const Records& want, const Records& got) {
  const session::PlayerRecord& a = want.player;
  const session::PlayerRecord& b = got.player;
  EXPECT_EQ(a.player_id, b.player_id);
  EXPECT_EQ(a.nickname, b.nickname);
// The macro streams each field's name so a failure says which player field differs; it is
// undefined right after its last use.
#define PV_EXPECT_FIELD(f) EXPECT_EQ(a.f, b.f) << #f
  PV_EXPECT_FIELD(role_id);
  PV_EXPECT_FIELD(level);
  PV_EXPECT_FIELD(exp);
  PV_EXPECT_FIELD(max_exp);
  PV_EXPECT_FIELD(ingot);
  PV_EXPECT_FIELD(voucher);
  PV_EXPECT_FIELD(coins);
  PV_EXPECT_FIELD(vip_level);
  PV_EXPECT_FIELD(fame_level);
  PV_EXPECT_FIELD(fame_exp);
  PV_EXPECT_FIELD(friend_point);
  PV_EXPECT_FIELD(soul);
  PV_EXPECT_FIELD(skill_point);
  PV_EXPECT_FIELD(fight_power);
  PV_EXPECT_FIELD(func_key);
  PV_EXPECT_FIELD(town_id);
  PV_EXPECT_FIELD(town_key);
  PV_EXPECT_FIELD(mission_opened_key);
  PV_EXPECT_FIELD(mission_passed_max_key);
  PV_EXPECT_FIELD(physical);
  PV_EXPECT_FIELD(extra_physical);
  PV_EXPECT_FIELD(bag_size);
  PV_EXPECT_FIELD(warehouse_size);
  PV_EXPECT_FIELD(quest_id);
  PV_EXPECT_FIELD(quest_state);
  PV_EXPECT_FIELD(old_quest_id);
  PV_EXPECT_FIELD(is_reset_mission);
  PV_EXPECT_FIELD(is_reset_ghost_mission);
  PV_EXPECT_FIELD(is_reset_three_clear);
  PV_EXPECT_FIELD(is_reset_despair_land);
  PV_EXPECT_FIELD(at_x);
  PV_EXPECT_FIELD(at_y);
#undef PV_EXPECT_FIELD
  // After the named fields, whole-record equality catches any player field not listed above.
  EXPECT_TRUE(a == b) << "another player field differs";
  EXPECT_TRUE(want.group == got.group)
      << "group: " << want.group.group_id << "/" << want.group.group_name << " vs "
      << got.group.group_id << "/" << got.group.group_name;
  // Timers, run state and counters follow the same pattern: a few named fields first, then full
  // equality for the rest.
  EXPECT_EQ(want.timers.server_clock, got.timers.server_clock);
  EXPECT_EQ(want.timers.clock_offset, got.timers.clock_offset);
  EXPECT_EQ(want.timers.physical_countdown, got.timers.physical_countdown);
  EXPECT_EQ(want.timers.sweep_countdown, got.timers.sweep_countdown);
  EXPECT_EQ(want.timers.strengthen_cooldowns, got.timers.strengthen_cooldowns);
  EXPECT_EQ(want.timers.escort_countdown, got.timers.escort_countdown);
  EXPECT_EQ(want.timers.rob_countdown, got.timers.rob_countdown);
  EXPECT_TRUE(want.timers == got.timers) << "another timer differs";
  EXPECT_EQ(want.run_state.in_town, got.run_state.in_town);
  EXPECT_EQ(want.run_state.can_send_flower, got.run_state.can_send_flower);
  EXPECT_EQ(want.run_state.refresh_player_info, got.run_state.refresh_player_info);
  EXPECT_TRUE(want.run_state == got.run_state) << "another run-state flag differs";
  EXPECT_EQ(want.counters.paint_battles, got.counters.paint_battles);
  EXPECT_EQ(want.counters.free_paintings, got.counters.free_paintings);
  EXPECT_EQ(want.counters.convoys_left, got.counters.convoys_left);
  EXPECT_TRUE(want.counters == got.counters) << "another counter differs";
  // Vectors compare element by element and print through the PrintTo overloads above.
  EXPECT_EQ(want.items, got.items);
  EXPECT_EQ(want.roles, got.roles);
  EXPECT_EQ(want.answered, got.answered);
  EXPECT_EQ(want.result, got.result);
  EXPECT_EQ(want.buddies_loaded, got.buddies_loaded);
  EXPECT_EQ(want.game_trailer, got.game_trailer);
  EXPECT_EQ(want.cross_state, got.cross_state);
  EXPECT_EQ(want.camp_stage, got.camp_stage);
  EXPECT_EQ(want.camp_side, got.camp_side);
  EXPECT_EQ(want.number, got.number);
  EXPECT_EQ(want.event, got.event);
  EXPECT_EQ(want.chop_goblin_id, got.chop_goblin_id);
  EXPECT_EQ(want.cross_contest_points, got.cross_contest_points);
  EXPECT_EQ(want.cross_contest_match, got.cross_contest_match);
  EXPECT_EQ(want.fight_beasts, got.fight_beasts);
  EXPECT_EQ(want.cross_info, got.cross_info);
  EXPECT_EQ(want.cross_time, got.cross_time);
  EXPECT_EQ(want.cross_hash, got.cross_hash);
  EXPECT_EQ(want.cross_activities, got.cross_activities);
  EXPECT_EQ(want.shared_answer, got.shared_answer);
  EXPECT_EQ(want.shared_answer2, got.shared_answer2);
  EXPECT_EQ(want.team_cooperate, got.team_cooperate);
  EXPECT_EQ(want.fighter_nums, got.fighter_nums);
  EXPECT_EQ(want.camp_opponent, got.camp_opponent);
}

// One row of a switch's table: an answer in, the records and log lines out.
struct SwitchCase {
  const char* name;
  const char* action;
  const char* answer;                    // single quotes
  std::function<void(Records&)> change;  // what the handler writes; null: nothing
  std::vector<std::string> log;          // "[tag]text"
};

using ModuleSwitch =
    std::function<void(session::GameSession&, const std::string&, const protocol::JsonValue&)>;

// A test program with the carried protocol definition, so that the handlers find
// the named constants the program itself would.
struct HandlerProgram {
  // program is declared before loaded, so it is built first and Session() can be called here.
  // Swapping the two declarations would call Session() on a program not yet built. The built-in
  // protocol is loaded into that session so handlers find the named constants.
  HandlerProgram() : loaded(protocol::LoadBuiltInProtocol(Session())) {}

  // Returns the session that the program's context points at when called.
  session::GameSession& Session() { return *program.context().session; }

  // Runs every case on a session prepared by `prepare`, fresh for each case.
  void RunCases(const ModuleSwitch& handle, const std::vector<SwitchCase>& cases,
                const std::function<void(session::GameSession&)>& prepare) {
    for (const SwitchCase& c : cases) {
      SCOPED_TRACE(c.name);
      session::GameSession& s = Session();
      // Assigning a fresh GameSession resets the whole state in place before prepare runs.
      s = session::GameSession();
      prepare(s);
      // Cleared after prepare, so lines logged by prepare or by earlier rows are not counted.
      program.ui.runs.clear();
      Records want = Capture(s);
      // A null change means the handler must leave the captured state exactly as it was.
      if (c.change) c.change(want);
      handle(s, c.action, Answer(c.answer));
      ExpectRecords(want, Capture(s));
      EXPECT_EQ(LogLines(program.ui), c.log);
    }
  }

  testing_support::TestProgram program;
  bool loaded;
};

}  // namespace handlers::testing
