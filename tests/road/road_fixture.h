#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/program_globals.h"
#include "engine/second_tick.h"
#include "handlers/register_handlers.h"
#include "link/definition_loader.h"
#include "link/router.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "protocol/json_value.h"
#include "road/connection.h"
#include "road/enter_game.h"
#include "road/relogin.h"
#include "support/fake_game_server.h"
#include "support/fake_web_server.h"
#include "support/test_program.h"
#include "web/cookie_jar.h"
#include "web/user_agent.h"

namespace session {

// The response handlers of the core modules for one test.
struct CoreHandlers {
  CoreHandlers() { handlers::RegisterCoreHandlers(); }
  ~CoreHandlers() {
    for (const std::string& module : protocol::RoutedModules()) {
      protocol::UnregisterResponseHandler(module);
    }
  }
};

// One row of a game-data table: `width` columns of 0 with the given ones set
// (JSON texts).
inline std::string Row(int width, std::vector<std::pair<int, std::string>> cells) {
  std::vector<std::string> columns(static_cast<size_t>(width), "0");
  for (auto& [at, text] : cells) columns[static_cast<size_t>(at)] = text;
  std::string row = "[";
  for (size_t i = 0; i < columns.size(); ++i) row += (i ? "," : "") + columns[i];
  return row + "]";
}

// Every feature the load gates on, each needing `required`.
inline std::string FuncListTable(int required) {
  std::string table = "{";
  const char* features[] = {"剑道", "每日签到", "护送运镖",   "影界",    "英雄关卡",
                            "魔画", "角色境界", "邀请袁铭志", "命锁",    "江湖风云",
                            "战兽", "帮派",     "好友",       "晓月洞天"};
  for (const char* f : features) {
    table += std::string(table.size() > 1 ? "," : "") + "\"" + f +
             "\":" + Row(4, {{1, std::string("\"") + f + "\""}, {3, std::to_string(required)}});
  }
  return table + "}";
}

// The game's tables as far as the road reads them.
inline std::string RoadTables(int required_func_key) {
  return "{\"FuncList\":" + FuncListTable(required_func_key) +
         ",\"MultiMissionList\":{\"7\":" + Row(21, {{1, "\"山洞\""}, {20, "30"}}) + "}" +
         ",\"DespairLandMapList\":{\"2\":" + Row(7, {{2, "\"荒原\""}, {6, "50"}}) + "}" +
         ",\"TownList\":{\"3\":" + Row(3, {{2, "\"三\""}}) + ",\"4\":" + Row(3, {{2, "\"四\""}}) +
         ",\"100\":" + Row(3, {{2, "\"百\""}}) + ",\"101\":" + Row(3, {{2, "\"百一\""}}) +
         ",\"50\":" + Row(3, {{1, "990000"}, {2, "\"禁\""}}) + "}" +
         ",\"TrialList\":{\"1\":" + Row(2, {{1, "\"试一\""}}) + "}" +
         ",\"MissionList\":{\"11\":" + Row(11, {{3, "\"城一\""}, {10, "1"}}) +
         ",\"12\":" + Row(11, {{3, "\"城二\""}, {10, "2"}}) + "}" +
         ",\"ChallengeMissionSetList\":{\"5\":" + Row(3, {{2, "\"英五\""}}) + "}" +
         ",\"RabbitTreasureList\":{\"5\":" + Row(3, {{1, "\"土豪兔\""}, {2, "50"}}) +
         ",\"6\":" + Row(3, {{1, "\"富有东瀛天皇\""}, {2, "52"}}) + "}}";
}

// The values of the character the fake game server plays.
struct Character {
  int64_t player_id = 9007199254740993;
  std::string nickname = "英雄";
  int level = 45;
  int func_key = 50;
  int group_id = 3;
  int bag_size = 60;               // unlock_bag_pos
  bool buddies = true;             // Role.Get_all_buddies answered
  bool bag = true;                 // Item.Get_all_items answered
  bool answer_login = true;        // Player.Login answered with success
  std::string friend_list = "{}";  // the Friend.Get_friend_list answer
  // Player.Info's server_time read from the program's clock at each answer, so that the
  // game's hours and days move with virtual time; else the fixed 1700000000.
  bool live_server_time = false;
  // Requests of the load's empty answers that the test answers itself instead.
  std::set<std::string> own_answers;
  // Player.Info's other members, 0 unless given here.
  std::map<std::string, int64_t> info_values;
};

// The answers of everything a game login and the load ask, each on the link the
// request came on.
inline void PlayCharacter(testing_support::FakeGameServer& server, const Character& c) {
  if (c.answer_login) {
    server.Reply("Player.Login", "Player.Login",
                 "{'status':1,'player_id':" + std::to_string(c.player_id) + "}");
  }
  // Every member up to the last one the load reads: the encoder stops at a missing one.
  std::string info = "{'player_id':" + std::to_string(c.player_id) + ",'nickname':'" + c.nickname +
                     "','role_id':1,'level':" + std::to_string(c.level) +
                     ",'func_key':" + std::to_string(c.func_key) +
                     ",'group_id':" + std::to_string(c.group_id);
  std::string rest;
  for (const char* zero : {"exp",
                           "town_id",
                           "ingot",
                           "coins",
                           "vip_level",
                           "fame_level",
                           "fame_exp",
                           "physical",
                           "extra_physical",
                           "physical_second",
                           "mission_opened_key",
                           "mission_passed_max_key",
                           "quest_id",
                           "quest_state",
                           "old_quest_id",
                           "town_key",
                           "can_send_flower",
                           "is_reset_mission",
                           "is_reset_ghost_mission",
                           "is_reset_three_clear",
                           "is_reset_despair_land"}) {
    const auto given = c.info_values.find(zero);
    rest += std::string(",'") + zero +
            "':" + (given == c.info_values.end() ? "0" : std::to_string(given->second));
  }
  if (c.live_server_time) {
    server.On("Player.Info", [info, rest](testing_support::FakeGameServer& s,
                                          const testing_support::ReceivedRequest& r) {
      const int64_t now = platform::CurrentClock().UnixSeconds();
      s.SendToClient(
          r.client,
          s.Frame("Player.Info", info + ",'server_time':" + std::to_string(now) + rest + "}"));
    });
  } else {
    server.Reply("Player.Info", "Player.Info", info + ",'server_time':1700000000" + rest + "}");
  }
  server.Reply("Town.Get_players", "Town.Get_players", "{'players':[]}");
  if (c.bag) {
    server.Reply(
        "Item.Get_all_items", "Item.Get_all_items",
        "{'items':[],'unlock_bag_pos':" + std::to_string(c.bag_size) + ",'unlock_storage_pos':20}");
  }
  if (c.buddies) {
    server.Reply("Role.Get_all_buddies", "Role.Get_all_buddies",
                 "{'buddies':[{'role_id':2,'level':40,'is_in_team':1}]}");
  }
  for (const char* key :
       {"Skill.Get_all_skills_info", "Buddy.Form_info", "Player.Get_all_offline_info",
        "Fight_beast.All_fight_beasts", "Cycle_one_recharge.Info", "Role.Get_main_role_data",
        "Awake.All_awake", "Awake.Forge_info", "Role.Get_module_fighter_num"}) {
    if (!c.own_answers.contains(key)) server.Reply(key, key, "{}");
  }
  if (!c.own_answers.contains("Friend.Get_friend_list")) {
    server.Reply("Friend.Get_friend_list", "Friend.Get_friend_list", c.friend_list);
  }
  // The guild answer names the guild again, so a relogin asks for it again.
  server.Reply("Group.Get_detailed_info", "Group.Get_detailed_info",
               "{'group_id':8,'group_name':'青龙帮','group_level':3,'group_nickname':'',"
               "'member_level':1,'player_member_type':1,'fund':0,'warehouse_level':1,"
               "'bookhouse_level':1}");
  server.On("Role.Get_role_info", [](testing_support::FakeGameServer& s,
                                     const testing_support::ReceivedRequest& r) {
    s.SendToClient(
        r.client,
        s.Frame("Role.Get_role_info",
                "{'role_id':" + std::to_string(protocol::JsonMemberInt(r.fields, "role_id")) +
                    ",'level':9}"));
  });
}

// A Town.Move takes the character where it asked to go, answered on the link that asked.
inline void PlayTownMoves(testing_support::FakeGameServer& server, int64_t player_id) {
  server.On(
      "Town.Move", [id = std::to_string(player_id)](testing_support::FakeGameServer& g,
                                                    const testing_support::ReceivedRequest& r) {
        const auto field = [&r](const char* name) {
          return std::to_string(protocol::JsonMemberInt(r.fields, name));
        };
        g.SendToClient(r.client,
                       g.Frame("Town.Move", "{'player_id':" + id + ",'from_x':" + field("from_x") +
                                                ",'from_y':" + field("from_y") + ",'to_x':" +
                                                field("to_x") + ",'to_y':" + field("to_y") + "}"));
      });
}

// The game page the portal serves for an account on the fake game server.
inline std::string GamePage(int game_port, const std::string& server_uri, int si = 7) {
  return "<html><script>var swf = \"http://cdn.test/viz/load/2015022702/Main.swf?ip=127.0.0.1"
         "&port=" +
         std::to_string(game_port) + "&si=" + std::to_string(si) +
         "&player_name=hero&hash_code=abc123&time=1700000000&addicted=0&source=portal"
         "&platform_regdate=1600000000&client=pc&mix_id=3&game_version=68&platform_sign=pps"
         "&server_num=12&cdn=x&server_uri=" +
         server_uri + "&end=1\";</script></html>";
}

// A program with the web and the game server on the loopback, the carried
// protocol definition on both sides, the core handlers, the connection-loss
// handling and the one-second tick of whichever session is current.
struct RoadFixture {
  RoadFixture() {
    app::InitProgramGlobals(t.context().globals, t.RunDir());
    protocol::JsonParse(t.context().data_tables.tables, RoadTables(10));
    tick.Start(1000);
  }

  GameSession& Session() { return *t.context().session; }
  std::shared_ptr<GameSession> Current() { return t.context().session; }
  int64_t Now() const { return t.clock.MonotonicMs(); }

  // A login record as the game-login window keeps it for a stored account.
  GameSession LoginRecord() {
    GameSession record;
    record.account.UserID = "10086";
    record.account.ServerID = "S12";
    record.account.Time = "1700000000";
    record.account.Code = "c0de";
    record.account.ServerURL = "127.0.0.1:" + std::to_string(web.port()) + "/game.php";
    record.account.zone_id = "3";
    record.account.web_account = "player@test";
    record.connection.policy_port = game.PolicyPort();
    record.group.group_name = "青龙帮";
    return record;
  }
  std::string Page(int si = 7) const {
    return GamePage(game.port(), "127.0.0.1:" + std::to_string(web.port()) + "/game.php", si);
  }
  void ServePage(int si = 7) { web.Serve("/game.php", Page(si)); }

  testing_support::TestProgram t;
  testing_support::PacedClock clock{t.clock};
  platform::ScopedServices services{platform::Services{&clock, &t.ui}};
  ScopedCookieJar jar;
  ScopedUserAgent agent;
  testing_support::FakeWebServer web;
  bool loaded = protocol::LoadBuiltInProtocol(*t.context().session);
  testing_support::FakeGameServer game{t.context().definitions};
  CoreHandlers core;
  ScopedConnectionHandling handling;
  platform::ProgramTimer tick{clock, [this] {
                                std::shared_ptr<GameSession> s = t.context().session;
                                engine::OnRunSecondTick(*s);
                              }};
};

// The current session with its game link up and in game, without a load.
inline std::shared_ptr<GameSession> ConnectedSession(RoadFixture& f) {
  std::shared_ptr<GameSession> s = f.Current();
  s->account.ServerID = "S12";
  s->account.UserID = "10086";
  s->connection.host = "127.0.0.1";
  s->connection.port = f.game.port();
  s->connection.policy_port = f.game.PolicyPort();
  s->login_params.si = 7;
  if (!ConnectGameServer(s)) return nullptr;
  s->state = 2;
  return s;
}

// A character in game through a stored login; false when it did not get there.
inline bool EnterWithStoredLogin(RoadFixture& f) {
  f.ServePage();
  GameSession record = f.LoginRecord();
  bool expired = false;
  QuickLogin(record, expired);
  return f.Current()->state == 2;
}

// The log's lines as tag and text, without their time stamps.
inline std::vector<std::string> LogLines(const testing_support::RecordingUiServices& ui) {
  std::vector<std::string> lines;
  for (const auto& run : ui.runs) {
    if (run.box != platform::RichTextBox::Log || run.text.ends_with("=>")) continue;
    std::string line = run.text;
    if (line.ends_with("\r\n")) line.resize(line.size() - 2);
    lines.push_back(line);
  }
  return lines;
}

inline bool HasLine(const testing_support::RecordingUiServices& ui, const std::string& line) {
  for (const std::string& l : LogLines(ui)) {
    if (l == line) return true;
  }
  return false;
}

// The requests the server decoded, frame by frame (a batch is one frame).
inline std::vector<std::vector<std::string>> FrameKeys(
    const testing_support::FakeGameServer& server, int from_frame = 0) {
  std::vector<std::vector<std::string>> frames;
  int current = -1;
  for (const auto& r : server.requests()) {
    if (r.frame < from_frame) continue;
    if (r.frame != current) {
      frames.emplace_back();
      current = r.frame;
    }
    frames.back().push_back(r.Key());
  }
  return frames;
}

}  // namespace session
