#pragma once

// A stored login into the real main window, offscreen, and one pass of 开始挂机 after it:
// what the user reads in the log box and on the labels.

#include <QAction>
#include <QLabel>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/program_context.h"
#include "main/program_start.h"
#include "platform/ini_file.h"
#include "road/road_fixture.h"
#include "support/battle_script.h"
#include "ui/main_window.h"
#include "ui/road_controls.h"
#include "ui/window_fixture.h"

namespace pass_road {

// Ids above 2^53: a double on the way would change them.
inline constexpr int64_t kOwnId = 9007199254740993;
inline constexpr int64_t kRivalId = 9007199254740995;
inline constexpr const char* kNickname = "令狐冲";
// Noon of a game day (UTC+8).
inline constexpr int64_t kNoon = 1700020800;

struct PassRoad {
  // `own_answers`: requests of the load that the test answers itself; `friend_list`: the
  // load's answer of the friends.
  explicit PassRoad(std::set<std::string> own_answers = {}, std::string friend_list = "{}") {
    window_ui.SetMainWindow(&window);
    // The game's clock at noon: the convoys' hours are open.
    f.t.clock.SetUnixMilliseconds(kNoon * 1000);
    session::Character character;
    character.player_id = kOwnId;
    character.nickname = kNickname;
    character.live_server_time = true;
    character.bag = !own_answers.contains("Item.Get_all_items");
    character.buddies = !own_answers.contains("Role.Get_all_buddies");
    character.friend_list = std::move(friend_list);
    character.own_answers = std::move(own_answers);
    character.own_answers.insert("Role.Get_module_fighter_num");
    session::PlayCharacter(f.game, character);
    // A fight power of 5,000 after the load.
    Answer("Role.Get_module_fighter_num",
           "{'fighter_nums':[{'fighter_type':0,'fighter_num':5000}]}");
  }
  ~PassRoad() { RemoveLoopHooks(); }

  // A setting as the account's file holds it, read at the login.
  void Save(const char* key, const std::string& value) {
    platform::IniWrite(f.t.RunDir() / "Setting" / "JB_S12_10086.ini", "基本设置", key, value);
  }
  void On(std::initializer_list<const char*> keys) {
    for (const char* key : keys) Save(key, "真");
  }
  // A game-data table written as single-quoted JSON.
  void Table(const char* name, std::string text) {
    std::replace(text.begin(), text.end(), '\'', '"');
    protocol::JsonValue table;
    protocol::JsonParse(table, text);
    protocol::JsonSetMember(app::Program().data_tables.tables, name, table);
  }
  // A FuncList row whose column 3 (the func_key that unlocks it) is 30.
  void Feature(const std::string& name) {
    protocol::JsonValue funcs =
        protocol::JsonGetMember(app::Program().data_tables.tables, "FuncList");
    protocol::JsonValue row;
    protocol::JsonParse(row, session::Row(4, {{1, "\"" + name + "\""}, {3, "30"}}));
    protocol::JsonSetMember(funcs, name, row);
  }
  void Answer(const std::string& key, const std::string& fields) { f.game.Reply(key, key, fields); }

  // The town as the server gives it, and every battle won in its first round.
  void PlayTownAndBattles() {
    const std::string id = std::to_string(kOwnId);
    Answer("Town.Leave", "{'player_id':" + id + "}");
    Answer("Town.Enter", "{'player_id':" + id + ",'at_y':0,'pet_id':0,'at_x':0,'nickname':'" +
                             kNickname +
                             "','role_id':1,'level':45,'fashion_id':0,'weapon_id':0,"
                             "'group_name':'青龙帮'}");
    f.game.On("Battle.Start_ready",
              [](testing_support::FakeGameServer& g, const testing_support::ReceivedRequest&) {
                g.Push("Battle.Start_ready", "{'ready_pid':" + std::to_string(kOwnId) + "}");
                g.Push("Battle.Start_ready", "{'ready_pid':" + std::to_string(kRivalId) + "}");
              });
    Answer("Battle.Start_battle", StartBattle());
    Answer("Battle.Next_round", testing_support::Round(1, 5, 1, kOwnId, kRivalId));
  }
  static std::string StartBattle() { return testing_support::StartBattle(kOwnId, kRivalId); }

  bool Enter() { return session::EnterWithStoredLogin(f); }
  session::GameSession& S() { return f.Session(); }
  // 开始挂机: the first pass runs inside the click.
  bool StartPass() {
    InstallLoopHooks(window);
    if (!Shots().isEmpty()) window.show();
    QAction* start = ui::TopToolbarItem(window, ui::kStartStopItem);
    if (!start) return false;
    start->trigger();
    return true;
  }
  std::string Log() const { return window.LogBox()->toPlainText().toStdString(); }
  // The first of `lines` missing from the log in this order; empty when all show.
  std::string MissingInOrder(const std::vector<std::string>& lines) const {
    const std::string log = Log();
    size_t at = 0;
    for (const std::string& line : lines) {
      const size_t found = log.find(line, at);
      if (found == std::string::npos) return line;
      at = found + line.size();
    }
    return {};
  }
  std::string Label(const char* name) const {
    const auto* label = window.findChild<QLabel*>(QString::fromUtf8(name));
    return label ? label->text().toStdString() : "<none>";
  }
  static QString Shots() { return qEnvironmentVariable("PV_PANEL_SHOTS"); }
  // Brings the tab pages that hold a control to the front.
  void ShowPageOf(const char* control) {
    QWidget* w = window.findChild<QWidget*>(QString::fromUtf8(control));
    for (QWidget* page = w; page && page->parentWidget(); page = page->parentWidget()) {
      // A page sits in the tab widget's stack, whose parent is the tab widget.
      if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget())) {
        tabs->setCurrentWidget(page);
      }
    }
  }
  // With PV_PANEL_SHOTS set to a folder, the window is saved there as a picture.
  void Shoot(const char* file) {
    if (!Shots().isEmpty()) window.grab().save(Shots() + "/" + QString::fromUtf8(file));
  }

  session::RoadFixture f;
  ui::WindowUi window_ui;
  platform::ScopedServices services{platform::Services{&f.clock, &window_ui}};
  ui::MainWindow window;
};

}  // namespace pass_road
