#pragma once

#include <memory>
#include <string>

#include "engine/second_tick.h"
#include "link/game_link.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "support/fake_game_server.h"
#include "support/protocol_fixture.h"
#include "support/test_program.h"

namespace testing_support {

// A session in game, its game link connected to a fake server that speaks the
// fixture definition, and the one-second tick running on the virtual clock.
struct ConnectedGame {
  ConnectedGame()
      : loaded(LoadFixtureProtocol(program.context().definitions)),
        server(program.context().definitions),
        session(program.context().session),
        tick(program.clock, [this] { engine::OnRunSecondTick(*session); }) {
    session->connection.host = "127.0.0.1";
    session->connection.port = server.port();
    session->state = 2;
    session->connection.game_link = Connect(session::LinkKind::Game, "1001.2002");
    tick.Start(1000);
  }

  std::shared_ptr<session::GameLink> Connect(session::LinkKind kind, const std::string& tag) {
    auto link = protocol::MakeLink(session, kind, tag);
    connected = protocol::ConnectLink(*link, "127.0.0.1", server.port(), 5000) && connected;
    // Let the server take the connection before anything is sent.
    const int want = ++expected_clients;
    platform::WaitPumpingUntil(program.clock, 1000, [&] { return server.clients() >= want; });
    return link;
  }

  int64_t Now() const { return program.clock.MonotonicMs(); }

  TestProgram program;
  bool loaded;
  FakeGameServer server;
  std::shared_ptr<session::GameSession> session;
  platform::ProgramTimer tick;
  bool connected = true;
  int expected_clients = 0;
};

}  // namespace testing_support
