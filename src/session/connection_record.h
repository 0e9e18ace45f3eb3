#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "protocol/frames.h"

namespace session {

// A live socket link owned by the session that opened it.
struct GameLink;
struct GameSession;

// One caller's wait for an answer. Waits nest: a handler that sends while an
// outer caller waits pushes its own, and only answers, the tick or a lost link
// end a wait.
struct PendingWait {
  std::string awaited;  // "Module.Action"
  int32_t counter = 0;  // seconds left; 0 ends the wait
  int32_t link = 0;     // 0 game link, 1 cross-server link
  // Work done for the caller as it resumes, by name (a later entry replaces one of
  // the same name): the answers it will read are put back where it reads them.
  std::map<std::string, std::function<void(GameSession&)>, std::less<>> on_resume;
};

struct ConnectionRecord {
  std::shared_ptr<GameLink> game_link;
  std::shared_ptr<GameLink> cross_link;
  std::shared_ptr<GameLink> policy_link;
  protocol::ReceiveBuffer game_buffer;
  protocol::ReceiveBuffer cross_buffer;
  int32_t game_trailer = 0;
  int32_t cross_trailer = 0;
  std::string awaited;
  int32_t wait_counter = 0;
  std::string host;
  int32_t port = 0;
  int32_t policy_port = 843;  // the policy-file request's port on `host`
  std::string server_name;
  std::string last_request;
  std::vector<uint8_t> last_packet;
  // The live waits, innermost last. Like the links, they belong to the callers
  // waiting on this session and are never copied.
  std::vector<std::shared_ptr<PendingWait>> waits;

  ConnectionRecord() = default;
  // A copy takes every value but never the links: a live link belongs to the
  // session that opened it, so a copied session starts unconnected.
  ConnectionRecord(const ConnectionRecord& other);
  ConnectionRecord& operator=(const ConnectionRecord& other);
  ConnectionRecord(ConnectionRecord&&) noexcept = default;
  ConnectionRecord& operator=(ConnectionRecord&&) noexcept = default;
  ~ConnectionRecord() = default;
};

}  // namespace session
