#pragma once

#include <QAbstractButton>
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

}  // namespace ui
