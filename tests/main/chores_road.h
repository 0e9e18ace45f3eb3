#pragma once

// What the whole-pass tests of the chores add to the pass road: only the switches a
// test watches on, event windows, towns with their standing points, battles on the link
// that asked, and the requests as the server decoded them.

#include <QAction>
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "engine/event_schedule.h"
#include "main/pass_road.h"
#include "platform/event_pump.h"
#include "session/setting_rows.h"

namespace pass_road {

inline size_t CountOf(const std::string& log, const std::string& line) {
  size_t n = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + line.size())) {
    ++n;
  }
  return n;
}

struct ChoresRoad : PassRoad {
  using PassRoad::PassRoad;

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

  // Windows of these event kinds every day from `hour` for two hours, and the schedule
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
    Table("ConfigActivity", config + "]");
    Table("ActivityDescList", descriptions + "}");
    engine::RebuildActivitySchedule(S());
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
    Table("TownList", table + "}");
  }

  // Entering a town puts the character 400 from its point, a move takes it where it
  // asked to go; each answer on the link the request came on.
  void PlayTowns() {
    const std::string id = std::to_string(kOwnId);
    Answer("Town.Leave", "{'player_id':" + id + "}");
    Answer("Town.Get_npc_talked", "{'npcs':[]}");
    f.game.On("Town.Enter", [this, id](testing_support::FakeGameServer& g,
                                       const testing_support::ReceivedRequest& r) {
      const int32_t town = protocol::JsonMemberInt(r.fields, "town_id");
      const std::string x = std::to_string(PointOf(town, 7) + 400);
      const std::string y = std::to_string(PointOf(town, 8) + 400);
      g.SendToClient(r.client, g.Frame("Town.Enter", "{'player_id':" + id + ",'at_y':" + y +
                                                         ",'pet_id':0,'at_x':" + x +
                                                         ",'nickname':'" + kNickname +
                                                         "','role_id':1,'level':45,'fashion_id':0,"
                                                         "'weapon_id':0,'group_name':'青龙帮'}"));
    });
    session::PlayTownMoves(f.game, kOwnId);
  }

  // Every battle starts at once, both players get ready and the player wins in the first
  // round, all on the link that asked: the cross contest fights on the cross link.
  void PlayFights() {
    f.game.On("Battle.Start_battle",
              [](testing_support::FakeGameServer& g, const testing_support::ReceivedRequest& r) {
                g.SendToClient(r.client, g.Frame("Battle.Start_battle", StartBattle()));
              });
    f.game.On("Battle.Start_ready",
              [](testing_support::FakeGameServer& g, const testing_support::ReceivedRequest& r) {
                for (int64_t ready : {kOwnId, kRivalId}) {
                  g.SendToClient(r.client, g.Frame("Battle.Start_ready",
                                                   "{'ready_pid':" + std::to_string(ready) + "}"));
                }
              });
    f.game.On("Battle.Next_round", [](testing_support::FakeGameServer& g,
                                      const testing_support::ReceivedRequest& r) {
      g.SendToClient(r.client, g.Frame("Battle.Next_round",
                                       testing_support::Round(1, 1, 1, kOwnId, kRivalId)));
    });
  }

  QAction* StartStop() { return ui::TopToolbarItem(window, ui::kStartStopItem); }

  // The connection the game login came on.
  size_t GameClient() const {
    for (const testing_support::ReceivedRequest& r : f.game.requests()) {
      if (r.Key() == "Player.Login") return r.client;
    }
    return 0;
  }
  std::vector<testing_support::ReceivedRequest> All(const std::string& key) const {
    std::vector<testing_support::ReceivedRequest> found;
    for (const testing_support::ReceivedRequest& r : f.game.requests()) {
      if (r.Key() == key) found.push_back(r);
    }
    return found;
  }
  // One member of every request of a kind, in order.
  std::vector<int64_t> Values(const std::string& key, const char* member) const {
    std::vector<int64_t> values;
    for (const testing_support::ReceivedRequest& r : All(key)) {
      values.push_back(protocol::JsonMemberInt64(r.fields, member));
    }
    return values;
  }
  template <class T>
  T* Find(const char* name) const {
    return window.findChild<T*>(QString::fromUtf8(name));
  }

  std::map<int32_t, std::string> towns;

 private:
  static int PointOf(int32_t town, int column) {
    const protocol::JsonValue row = protocol::JsonGetMember(
        protocol::JsonGetMember(app::Program().data_tables.tables, "TownList"),
        std::to_string(town));
    return protocol::JsonAsInt(protocol::JsonArrayElement(row, column));
  }
};

}  // namespace pass_road
