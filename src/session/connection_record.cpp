#include "session/connection_record.h"

#include <utility>

namespace session {

ConnectionRecord::ConnectionRecord(const ConnectionRecord& other)
    : game_buffer(other.game_buffer),
      cross_buffer(other.cross_buffer),
      game_trailer(other.game_trailer),
      cross_trailer(other.cross_trailer),
      awaited(other.awaited),
      wait_counter(other.wait_counter),
      host(other.host),
      port(other.port),
      policy_port(other.policy_port),
      server_name(other.server_name),
      last_request(other.last_request),
      last_packet(other.last_packet) {}

// The target's own links are dropped too: after the assignment it is a copy.
ConnectionRecord& ConnectionRecord::operator=(const ConnectionRecord& other) {
  if (this != &other) {
    ConnectionRecord copy(other);
    *this = std::move(copy);
  }
  return *this;
}

}  // namespace session
