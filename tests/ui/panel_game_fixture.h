#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <cstdint>
#include <string>
#include <vector>

#include "handlers/handler_test_util.h"
#include "handlers/register_handlers.h"
#include "link/definition_loader.h"
#include "link/router.h"
#include "support/connected_game.h"
#include "window_fixture.h"

namespace ui {

// The real main window over a session in game, linked to the fake game server
// that speaks the carried protocol definition, with the real answer handlers.
struct PanelGame {
  PanelGame() {
    loaded = protocol::LoadBuiltInProtocol(*g.session);
    handlers::RegisterCoreHandlers();
    qt_ui.SetMainWindow(&window);
    // No keep-alive requests among the ones a test counts.
    g.session->timers.last_keepalive = 2'000'000'000;
  }
  ~PanelGame() {
    for (const std::string& module : protocol::RoutedModules()) {
      protocol::UnregisterResponseHandler(module);
    }
  }
  bool Ready() const { return loaded && g.connected; }

  session::GameSession& Session() { return *g.session; }
  template <class T>
  T* Find(const char* name) const {
    return window.findChild<T*>(QString::fromUtf8(name));
  }
  void Click(const char* button) { Find<QAbstractButton>(button)->click(); }
  // 侠客 (role 1) at level 10 with `coins` and his partner 阿五 (role 5) picked in
  // 培养_伙伴框; the server saves a training and answers the role's lookups after it.
  void PickTrainingPartner(int64_t coins);
  // The requests the server received with that key, in order.
  std::vector<testing_support::ReceivedRequest> Requests(const std::string& key) const {
    std::vector<testing_support::ReceivedRequest> found;
    for (const auto& r : g.server.requests()) {
      if (r.Key() == key) found.push_back(r);
    }
    return found;
  }

  testing_support::ConnectedGame g;
  bool loaded = false;
  WindowUi qt_ui;
  platform::ScopedServices services{{&g.program.clock, &qt_ui}};
  MainWindow window;
};

inline void PanelGame::PickTrainingPartner(int64_t coins) {
  session::GameSession& s = Session();
  s.player.role_id = 1;
  s.player.nickname = "侠客";
  s.player.level = 10;
  s.player.coins = coins;
  s.player.func_key = 50;
  s.roles = {{1, 10, 1, 300, 900, 5000, 400, 300, 200, 100, 8000},
             {5, 10, 1, 10, 20, 1000, 100, 90, 80, 70, 2000}};
  handlers::testing::SetTable("RoleList", "{'1':[1,'主角'],'5':[5,'阿五']}");
  platform::Ui().RefreshPanel(platform::Panel::PartnerLists);
  window.findChild<QComboBox*>(QStringLiteral("培养_伙伴框"))->setCurrentIndex(1);
  g.server.Reply("Role.Save_skeleton", "Role.Save_skeleton", "{}");
  g.server.Reply("Role.Get_role_info", "Role.Get_role_info",
                 "{'role_id':5,'level':10,'exp':0,'health':1,'attack':1,'defend':1,"
                 "'cultivation':1,'speed':1,'fight_num':1}");
  g.server.Reply("Role.Get_module_fighter_num", "Role.Get_module_fighter_num",
                 "{'fighter_nums':[]}");
}

}  // namespace ui
