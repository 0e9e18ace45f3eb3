#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/program_context.h"
#include "engine/event_schedule.h"
#include "platform/clock.h"
#include "protocol/json_value.h"
#include "road/current_session.h"
#include "road/road_fixture.h"
#include "session/settings_access.h"
#include "support/battle_script.h"

namespace activities::testing {

// Ids above 2^53: two of them that agree as doubles are still two players.
inline constexpr int64_t kOwnId = 9007199254740993;
inline constexpr int64_t kRivalId = 9007199254740995;
inline constexpr const char* kNickname = "令狐冲";
inline constexpr int32_t kTownId = 7;
inline constexpr int32_t kPointX = 1000;
inline constexpr int32_t kPointY = 800;
// Noon of a game day (UTC+8) on the server clock, so windows set by hour and minute
// lie within that day.
inline constexpr int32_t kNoon = 1700020800;

// A JSON value written with single quotes.
inline protocol::JsonValue Json(std::string text) {
  std::replace(text.begin(), text.end(), '\'', '"');
  protocol::JsonValue v;
  protocol::JsonParse(v, text);
  return v;
}

// A character in game and in auto-play on the fake game server, standing on its
// town's point, with the tables, schedule and settings an activity reads. Tests open
// what their routine needs: a feature's FuncList row, a window of an event, a setting.
struct ActivityFixture {
  ActivityFixture() : s(session::ConnectedSession(f)) {
    if (!s) return;
    s->state = 3;
    s->player.player_id = kOwnId;
    s->player.nickname = kNickname;
    s->player.role_id = 1;
    s->player.level = 60;
    s->player.func_key = 50;
    s->player.town_id = kTownId;
    s->player.at_x = kPointX + 50;
    s->player.at_y = kPointY + 50;
    s->timers.server_clock = kNoon;
    s->timers.clock_offset = static_cast<int32_t>(kNoon - f.t.clock.UnixMilliseconds() / 1000);
    // Far off: no keep-alive of the battle runner comes between the requests.
    s->timers.last_keepalive = 2'000'000'000;
    session::SetSettingInt(s->settings, "战斗速度", 2);
    // As after a game entry's load: a relogin keeps what the test set.
    s->settings.loaded = true;
    SetTown(kTownId, "洛阳", kPointX, kPointY);
  }

  session::GameSession& S() { return *s; }

  void SetTable(std::string_view name, const protocol::JsonValue& table) {
    protocol::JsonSetMember(app::Program().data_tables.tables, name, table);
  }
  // A FuncList row whose column 3 is the func_key level that unlocks it.
  void SetFeature(const std::string& name, int level) {
    protocol::JsonValue funcs =
        protocol::JsonGetMember(app::Program().data_tables.tables, "FuncList");
    protocol::JsonSetMember(
        funcs, name, Json(session::Row(4, {{1, "'" + name + "'"}, {3, std::to_string(level)}})));
  }
  void DropFeature(const std::string& name) {
    protocol::JsonValue funcs =
        protocol::JsonGetMember(app::Program().data_tables.tables, "FuncList");
    protocol::JsonValue kept;
    protocol::JsonParse(kept, "{}");
    for (const std::string& key : protocol::JsonMemberNames(funcs)) {
      if (key != name) protocol::JsonSetMember(kept, key, protocol::JsonGetMember(funcs, key));
    }
    SetTable("FuncList", kept);
  }
  // A TownList row with its standing point in columns 7 and 8.
  void SetTown(int32_t id, const std::string& name, int x, int y) {
    towns[id] =
        session::Row(9, {{2, "'" + name + "'"}, {7, std::to_string(x)}, {8, std::to_string(y)}});
    std::string table = "{";
    for (const auto& [town, row] : towns) {
      table += (table.size() > 1 ? "," : "") + std::string("'") + std::to_string(town) + "':" + row;
    }
    SetTable("TownList", Json(table + "}"));
  }
  // A window of an event kind today, every day, and the schedule rebuilt.
  void OpenWindow(int kind, int hour, int minute, int length_seconds) {
    windows[kind].push_back("[" + std::to_string(hour) + "," + std::to_string(minute) + "," +
                            std::to_string(length_seconds) + "]");
    int rows = 0;
    for (const auto& entry : windows) rows = std::max(rows, entry.first + 1);
    std::string config = "[";
    std::string descriptions = "{";
    for (int i = 0; i < rows; ++i) {
      std::string list;
      for (const std::string& w : windows[i]) list += (list.empty() ? "" : ",") + w;
      config += std::string(i ? "," : "") + "[0,0,[" + list + "],[-1],0,0,0]";
      descriptions += std::string(i ? "," : "") + "'" + std::to_string(i) + "':[0,'活动" +
                      std::to_string(i) + "','（每天）']";
    }
    SetTable("ConfigActivity", Json(config + "]"));
    SetTable("ActivityDescList", Json(descriptions + "}"));
    engine::RebuildActivitySchedule(*s);
  }
  void Setting(std::string_view key, bool on) { session::SetSettingBool(s->settings, key, on); }
  // The guild school due now, a timed event the long routines give way to.
  void DueEvent() {
    s->group.group_id = 1;
    Setting("自动帮派学院", true);
    s->events.guild_school.window = 0;
  }
  // The machine's clock at an hour and minute of kNoon's day (the clock runs at UTC+8).
  void LocalTime(int hour, int minute) {
    f.t.clock.SetUnixMilliseconds((int64_t{kNoon} + (hour - 12) * 3600 + minute * 60) * 1000);
  }

  // The town answers as the server gives them to the player: entering puts the
  // character on (x, y), a move takes it where it asked to go.
  void PlayTown(int x = kPointX + 400, int y = kPointY + 400) {
    const std::string id = std::to_string(kOwnId);
    f.game.Reply("Town.Leave", "Town.Leave", "{'player_id':" + id + "}");
    f.game.Reply(
        "Town.Enter", "Town.Enter",
        "{'player_id':" + id + ",'at_y':" + std::to_string(y) +
            ",'pet_id':0,'at_x':" + std::to_string(x) + ",'nickname':'" + kNickname +
            "','role_id':1,'level':60,'fashion_id':0,'weapon_id':0,'group_name':'华山派'}");
    session::PlayTownMoves(f.game, kOwnId);
  }
  // Readiness and rounds of every battle: both players ready, the first round won.
  void PlayBattles() {
    f.game.On("Battle.Start_ready",
              [](testing_support::FakeGameServer& g, const testing_support::ReceivedRequest&) {
                g.Push("Battle.Start_ready", "{'ready_pid':" + std::to_string(kOwnId) + "}");
                g.Push("Battle.Start_ready", "{'ready_pid':" + std::to_string(kRivalId) + "}");
              });
    f.game.Reply("Battle.Next_round", "Battle.Next_round",
                 testing_support::Round(1, 0, 1, kOwnId, kRivalId));
  }
  std::string StartBattle() const { return testing_support::StartBattle(kOwnId, kRivalId); }

  // The requests the server decoded, without keep-alives.
  std::vector<std::string> Requests() const {
    std::vector<std::string> keys;
    for (const std::string& key : f.game.RequestKeys()) {
      if (key != "Player.") keys.push_back(key);
    }
    return keys;
  }
  size_t Count(const std::string& key) const {
    const std::vector<std::string> keys = Requests();
    return static_cast<size_t>(std::count(keys.begin(), keys.end(), key));
  }
  // The decoded fields of the last request of a kind; empty when none came.
  // A table written as single-quoted JSON.
  void Table(std::string_view name, const std::string& text) { SetTable(name, Json(text)); }
  // Answers every request of a kind with one frame of the same name.
  void Answer(const std::string& key, const std::string& fields) { f.game.Reply(key, key, fields); }
  // The decoded requests of a kind, in order.
  std::vector<protocol::JsonValue> All(const std::string& key) const {
    std::vector<protocol::JsonValue> found;
    for (const auto& r : f.game.requests()) {
      if (r.Key() == key) found.push_back(r.fields);
    }
    return found;
  }
  // One member of every request of a kind, in order.
  std::vector<int64_t> Values(const std::string& key, std::string_view member) const {
    std::vector<int64_t> values;
    for (const protocol::JsonValue& fields : All(key)) {
      values.push_back(protocol::JsonMemberInt64(fields, member));
    }
    return values;
  }
  protocol::JsonValue Last(const std::string& key) const {
    protocol::JsonValue found;
    for (const auto& r : f.game.requests()) {
      if (r.Key() == key) found = r.fields;
    }
    return found;
  }
  // The log lines (tag and text) with one of the given tags, in order.
  std::vector<std::string> Lines(std::initializer_list<std::string_view> tags) const {
    std::vector<std::string> lines;
    for (const std::string& line : session::LogLines(f.t.ui)) {
      for (std::string_view tag : tags) {
        if (line.starts_with(tag)) {
          lines.push_back(line);
          break;
        }
      }
    }
    return lines;
  }
  int64_t Now() const { return f.Now(); }
  // Runs `end` `ms` after the server is sent `key`: the session is lost inside the wait
  // that follows that request.
  void EndAfter(const std::string& key, int ms, std::function<void(ActivityFixture&)> end) {
    end_timer = std::make_unique<platform::ProgramTimer>(f.clock, [this, end = std::move(end)] {
      end_timer->Stop();
      end(*this);
    });
    f.game.On(key, [this, ms](testing_support::FakeGameServer&,
                              const testing_support::ReceivedRequest&) { end_timer->Start(ms); });
  }

  session::RoadFixture f;
  std::shared_ptr<session::GameSession> s;
  std::map<int32_t, std::string> towns;
  std::map<int, std::vector<std::string>> windows;
  // Last, so that it stops before the clock it runs on goes.
  std::unique_ptr<platform::ProgramTimer> end_timer;
};

// The two ways a run loses its session under it: the link closes, or a new login
// replaces the session (the copy keeping the old, aborted link, or on a link of its own).
// The world channel hands every line back to its sender, the player's invitations too.
inline void EchoWorldChat(testing_support::FakeGameServer& g) {
  g.On("World.Chat",
       [](testing_support::FakeGameServer& s, const testing_support::ReceivedRequest& r) {
         protocol::JsonValue line;
         protocol::JsonParse(line, "{}");
         protocol::JsonSetMember(line, "player_id", kOwnId);
         protocol::JsonSetMember(line, "nickname", std::string_view(kNickname));
         protocol::JsonSetMember(line, "role_id", 1);
         protocol::JsonSetMember(line, "level", 60);
         protocol::JsonSetMember(line, "chat_type", 0);
         protocol::JsonSetMember(line, "message_type", 0);
         protocol::JsonSetMember(line, "message", protocol::JsonGetMember(r.fields, "message"));
         s.SendToClient(r.client, s.Frame("World.Chat", protocol::JsonToText(line)));
       });
}

struct SessionEnding {
  const char* name;
  std::function<void(ActivityFixture&)> end;
};
inline const std::vector<SessionEnding>& SessionEndings() {
  static const std::vector<SessionEnding> endings = {
      {"the link closes", [](ActivityFixture& a) { a.f.game.CloseClients(); }},
      {"a new login",
       [](ActivityFixture& a) { session::ReplaceCurrentSession(session::CopySession(*a.s)); }},
      // The new session has its own link to the server, so whatever the old run sent on
      // the session now current would reach it.
      {"a new login on its own link",
       [](ActivityFixture& a) {
         std::shared_ptr<session::GameSession> next = session::CopySession(*a.s);
         next->connection.game_link.reset();
         next->connection.cross_link.reset();
         next->connection.policy_link.reset();
         session::ConnectGameServer(next);
         session::ReplaceCurrentSession(next);
       }},
  };
  return endings;
}

}  // namespace activities::testing
