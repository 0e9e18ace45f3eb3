#pragma once

#include <cstdint>
#include <string>

#include "handlers/register_handlers.h"
#include "link/definition_loader.h"
#include "link/router.h"
#include "support/connected_game.h"

namespace handlers::testing {

// A game speaking the carried definition with every module's switch installed, behind
// the router, against the fake game server.
struct RoutedGame {
  explicit RoutedGame(int64_t own_id = 0) {
    loaded = protocol::LoadBuiltInProtocol(*g.session);
    RegisterCoreHandlers();
    if (own_id != 0) g.session->player.player_id = own_id;
  }
  ~RoutedGame() {
    for (const std::string& module : protocol::RoutedModules()) {
      protocol::UnregisterResponseHandler(module);
    }
  }

  testing_support::ConnectedGame g;
  bool loaded = false;
};

}  // namespace handlers::testing
