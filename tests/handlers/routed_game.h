#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "handler_test_util.h"
#include "handlers/register_handlers.h"
#include "link/definition_loader.h"
#include "link/router.h"
#include "link/send_and_wait.h"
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

// One request sent through the router with the server's answer to it: what the routine
// finds after its wait, and the log lines the handler wrote.
struct RoutedCase {
  const char* module;
  const char* action;
  const char* params;
  const char* answer;  // every member of the answer, single quotes
  std::function<void(const session::GameSession&)> check;
  std::vector<std::string> log;
};

// Runs each case on a fresh routed game whose data tables `prepare` sets first.
inline void RunRoutedCases(std::span<const RoutedCase> cases,
                           const std::function<void()>& prepare) {
  for (const RoutedCase& c : cases) {
    const std::string key = std::string(c.module) + "." + c.action;
    SCOPED_TRACE(key);
    RoutedGame r;
    ASSERT_TRUE(r.loaded && r.g.connected);
    prepare();
    r.g.session->timers.server_clock = 1'000'000;
    r.g.server.Answer(key, key, c.answer);
    EXPECT_EQ(protocol::SendRequestAndWait(*r.g.session, c.module, c.action, c.params), 1);
    EXPECT_EQ(r.g.server.RequestKeys(), std::vector<std::string>{key});
    c.check(*r.g.session);
    EXPECT_EQ(LogLines(r.g.program.ui), c.log);
  }
}

}  // namespace handlers::testing
