/*
 * Logs into the game server. It builds an 8-byte opening packet followed by the encoded
 * Player.Login request and sends them in one raw write. It then waits for the Player.Login wait to
 * end, and after that for a player id to appear. session.state carries the outcome: 1 during and
 * after success, 0 on failure, and 4 when the link dropped before the id wait.
 */
#include "road/game_login.h"

#include "handlers/player_handlers.h"
#include "link/send_and_wait.h"
#include "link/wait_stack.h"
#include "platform/event_pump.h"
#include "protocol/byte_stream.h"
#include "road/cross_link.h"

namespace session {

namespace {

constexpr int kLoginAnswerSeconds = 15;
constexpr int kPlayerIdSteps = 200;  // of 100 ms
constexpr int kStepMs = 100;

}  // namespace

std::vector<uint8_t> OpeningPacket(int32_t server_id) {
  protocol::ByteStream stream;
  stream.endian(protocol::ByteStream::kLittleEndian);
  // With a server id of 7 the bytes are 04 00 00 00 07 00 00 00.
  stream.writeUnsignedInt(4);
  stream.writeUnsignedInt(static_cast<uint32_t>(server_id));
  return stream.getData();
}

std::vector<uint8_t> BuildLoginPacket(GameSession& session) {
  const protocol::EncodedRequest request = protocol::BuildRequestPacket(
      session, "Player", "Login", handlers::LoginRequestParams(session.login_params), 0);
  // A request that fails to encode yields no bytes at all, not even the opening packet, and
  // SendPlayerLogin treats that as not sent.
  if (!request.ok) return {};
  std::vector<uint8_t> bytes = OpeningPacket(session.login_params.si);
  bytes.insert(bytes.end(), request.bytes.begin(), request.bytes.end());
  return bytes;
}

bool SendPlayerLogin(GameSession& session) {
  // The id is cleared so that a leftover id from an earlier login cannot end the wait in
  // LoginGameServer.
  session.player.player_id = 0;
  // The wait is in place before the bytes go out, so an early answer still ends it.
  auto wait = protocol::PushWait(session.connection, "Player.Login", kLoginAnswerSeconds, 0);
  const std::vector<uint8_t> bytes = BuildLoginPacket(session);
  if (bytes.empty() || !SendRawPacket(session, bytes, kLoginAnswerSeconds, false)) {
    protocol::PopWait(session.connection, wait);
    return false;
  }
  while (wait->counter != 0 && session.state != 4) platform::WaitPumpingEvents(kStepMs);
  protocol::PopWait(session.connection, wait);
  return true;
}

bool LoginGameServer(GameSession& session) {
  session.state = 1;
  if (!SendPlayerLogin(session)) {
    session.state = 0;
    return false;
  }
  if (session.state == 4) return false;
  // 200 steps of 100 ms give the 20 s. Each step pumps events, the only time player_id or state
  // can change. A link lost during this loop ends with state 0, not 4.
  for (int step = 0; step < kPlayerIdSteps && session.player.player_id == 0 && session.state != 4;
       ++step) {
    platform::WaitPumpingEvents(kStepMs);
  }
  if (session.player.player_id != 0) return true;
  session.state = 0;
  return false;
}

}  // namespace session
