#pragma once

// A stored login into the real main window against the fake game server, with what
// whole-pass tests of the chores share: the account's settings file, game-data
// tables, event windows, the town and battle answers, and the log box.

#include <QAction>
#include <QComboBox>
#include <QTextEdit>
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "app/program_context.h"
#include "engine/event_schedule.h"
#include "main/program_start.h"
#include "platform/event_pump.h"
#include "platform/ini_file.h"
#include "road/road_fixture.h"
#include "session/setting_rows.h"
#include "support/battle_script.h"
#include "ui/main_window.h"
#include "ui/road_controls.h"
#include "ui/window_fixture.h"

namespace chores_road {

using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// The character's id is above 2^53 (session::Character's), and so is the rival's.
inline constexpr int64_t kPlayerId = 9007199254740993;
inline constexpr int64_t kRivalId = 9007199254740995;

// A game-data table written as single-quoted JSON.
inline void SetTable(const char* name, const std::string& text) {
  std::string json = text;
  std::replace(json.begin(), json.end(), '\'', '"');
  protocol::JsonValue table;
  protocol::JsonParse(table, json);
  protocol::JsonSetMember(app::Program().data_tables.tables, name, table);
}

// A FuncList row whose column 3 is the func_key level that unlocks the feature.
inline void AddFeature(const std::string& name, int level = 30) {
  protocol::JsonValue funcs =
      protocol::JsonGetMember(app::Program().data_tables.tables, "FuncList");
  protocol::JsonValue row;
  protocol::JsonParse(row, "[0,\"" + name + "\",0," + std::to_string(level) + "]");
  protocol::JsonSetMember(funcs, name, row);
}

// The first line of `want` not found in `log` after the ones before it; empty when
// every line is there in this order.
inline std::string MissingInOrder(const std::string& log, const std::vector<std::string>& want) {
  size_t at = 0;
  for (const std::string& line : want) {
    const size_t found = log.find(line, at);
    if (found == std::string::npos) return line;
    at = found + line.size();
  }
  return {};
}

inline size_t CountOf(const std::string& log, const std::string& line) {
  size_t n = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + line.size())) {
    ++n;
  }
  return n;
}

// A stored login into the real main window, the account's settings saved in its file.
struct ChoresRoad {
  explicit ChoresRoad(const session::Character& character = {}) {
    window_ui.SetMainWindow(&window);
    session::PlayCharacter(f.game, character);
  }
  ~ChoresRoad() { RemoveLoopHooks(); }

  void Save(const char* key, const std::string& value) {
    platform::IniWrite(f.t.RunDir() / "Setting" / "JB_S12_10086.ini", "基本设置", key, value);
  }
  // Every switch off but these, so that a pass runs only what the test watches.
  void OnlyThese(std::initializer_list<const char*> on) {
    for (const session::SettingRow& row : session::BasicSettingRows()) {
      if (row.kind != session::SettingKind::kBool) continue;
      const bool wanted = std::find_if(on.begin(), on.end(), [&row](const char* key) {
                            return row.key == key;
                          }) != on.end();
      Save(std::string(row.key).c_str(), wanted ? "真" : "假");
    }
  }
  template <class T>
  T* Find(const char* name) {
    return window.findChild<T*>(QString::fromUtf8(name));
  }
  std::vector<std::string> Texts(const char* combo) {
    std::vector<std::string> texts;
    auto* box = Find<QComboBox>(combo);
    for (int i = 0; box && i < box->count(); ++i) texts.push_back(box->itemText(i).toStdString());
    return texts;
  }

  // Windows of these event kinds today from `hour` for two hours, and the schedule
  // rebuilt from them.
  void OpenWindows(std::initializer_list<int> kinds, int hour) {
    int rows = 0;
    for (int kind : kinds) rows = std::max(rows, kind + 1);
    std::string config = "[";
    std::string descriptions = "{";
    for (int i = 0; i < rows; ++i) {
      const bool open = std::find(kinds.begin(), kinds.end(), i) != kinds.end();
      config += std::string(i ? "," : "") + "[0,0,[" +
                (open ? "[" + std::to_string(hour) + ",0,7200]" : std::string()) + "],[-1],0,0,0]";
      descriptions += std::string(i ? "," : "") + "'" + std::to_string(i) + "':[0,'活动" +
                      std::to_string(i) + "','（每天）']";
    }
    SetTable("ConfigActivity", config + "]");
    SetTable("ActivityDescList", descriptions + "}");
    engine::RebuildActivitySchedule(f.Session());
  }

  // A TownList row: its town key and its standing point.
  void AddTown(int32_t id, int32_t key, const std::string& name, int x, int y) {
    towns[id] = session::Row(9, {{0, std::to_string(id)},
                                 {1, std::to_string(key)},
                                 {2, "'" + name + "'"},
                                 {7, std::to_string(x)},
                                 {8, std::to_string(y)}});
    std::string table = "{";
    for (const auto& [town, row] : towns) {
      table += (table.size() > 1 ? "," : "") + std::string("'") + std::to_string(town) + "':" + row;
    }
    SetTable("TownList", table + "}");
  }

  // Entering a town puts the character 400 from its point, a move takes it where it
  // asked to go; each answer on the link the request came on.
  void PlayTown() {
    const std::string id = std::to_string(kPlayerId);
    f.game.Reply("Town.Leave", "Town.Leave", "{'player_id':" + id + "}");
    f.game.Reply("Town.Get_npc_talked", "Town.Get_npc_talked", "{'npcs':[]}");
    f.game.On("Town.Enter", [this, id](FakeGameServer& g, const ReceivedRequest& r) {
      const int32_t town = protocol::JsonMemberInt(r.fields, "town_id");
      const std::string x = std::to_string(PointOf(town, 7) + 400);
      const std::string y = std::to_string(PointOf(town, 8) + 400);
      g.SendToClient(r.client, g.Frame("Town.Enter", "{'player_id':" + id + ",'at_y':" + y +
                                                         ",'pet_id':0,'at_x':" + x +
                                                         ",'nickname':'令狐冲','role_id':1,"
                                                         "'level':45,'fashion_id':0,'weapon_id':0,"
                                                         "'group_name':'青龙帮'}"));
    });
    f.game.On("Town.Move", [id](FakeGameServer& g, const ReceivedRequest& r) {
      const auto field = [&r](const char* name) {
        return std::to_string(protocol::JsonMemberInt(r.fields, name));
      };
      g.SendToClient(r.client,
                     g.Frame("Town.Move", "{'player_id':" + id + ",'from_x':" + field("from_x") +
                                              ",'from_y':" + field("from_y") + ",'to_x':" +
                                              field("to_x") + ",'to_y':" + field("to_y") + "}"));
    });
  }

  // Every battle starts at once on the link that asked, both players get ready, and
  // the player wins it in the first round.
  void PlayFights() {
    f.game.On("Battle.Start_battle", [](FakeGameServer& g, const ReceivedRequest& r) {
      g.SendToClient(r.client, g.Frame("Battle.Start_battle",
                                       testing_support::StartBattle(kPlayerId, kRivalId)));
    });
    f.game.On("Battle.Start_ready", [](FakeGameServer& g, const ReceivedRequest& r) {
      for (int64_t ready : {kPlayerId, kRivalId}) {
        g.SendToClient(
            r.client, g.Frame("Battle.Start_ready", "{'ready_pid':" + std::to_string(ready) + "}"));
      }
    });
    f.game.On("Battle.Next_round", [](FakeGameServer& g, const ReceivedRequest& r) {
      g.SendToClient(r.client, g.Frame("Battle.Next_round",
                                       testing_support::Round(1, 1, 1, kPlayerId, kRivalId)));
    });
  }

  // 开始挂机 on the toolbar, with the loop's hooks as the program installs them; the
  // first pass runs inside the click. Shown when pictures are wanted.
  void StartAutoPlay() {
    InstallLoopHooks(window);
    if (!qEnvironmentVariable("PV_PANEL_SHOTS").isEmpty()) window.show();
    QAction* start = StartStop();
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(start->text(), QStringLiteral("开始挂机"));
    start->trigger();
  }
  QAction* StartStop() { return ui::TopToolbarItem(window, ui::kStartStopItem); }
  // With PV_PANEL_SHOTS set to a folder, the window is saved there as a picture.
  void Shot(const char* file) {
    const QString shots = qEnvironmentVariable("PV_PANEL_SHOTS");
    if (!shots.isEmpty()) window.grab().save(shots + "/" + file);
  }
  std::string Log() const { return window.LogBox()->toPlainText().toStdString(); }

  // The connection the game login came on.
  size_t GameClient() const {
    for (const ReceivedRequest& r : f.game.requests()) {
      if (r.Key() == "Player.Login") return r.client;
    }
    return 0;
  }
  // One member of every request of a kind, in order.
  std::vector<int64_t> Values(const std::string& key, const char* member) const {
    std::vector<int64_t> values;
    for (const ReceivedRequest& r : f.game.requests()) {
      if (r.Key() == key) values.push_back(protocol::JsonMemberInt64(r.fields, member));
    }
    return values;
  }
  std::vector<ReceivedRequest> All(const std::string& key) const {
    std::vector<ReceivedRequest> found;
    for (const ReceivedRequest& r : f.game.requests()) {
      if (r.Key() == key) found.push_back(r);
    }
    return found;
  }

  session::RoadFixture f;
  ui::WindowUi window_ui;
  platform::ScopedServices services{platform::Services{&f.clock, &window_ui}};
  ui::MainWindow window;
  std::map<int32_t, std::string> towns;

 private:
  int PointOf(int32_t town, int column) const {
    const protocol::JsonValue row = protocol::JsonGetMember(
        protocol::JsonGetMember(app::Program().data_tables.tables, "TownList"),
        std::to_string(town));
    return protocol::JsonAsInt(protocol::JsonArrayElement(row, column));
  }
};

}  // namespace chores_road
