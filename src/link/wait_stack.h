#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "session/connection_record.h"

namespace protocol {

// Starts a wait; `awaited` and `wait_counter` show it while it is the innermost.
std::shared_ptr<session::PendingWait> PushWait(session::ConnectionRecord& connection,
                                               std::string awaited, int counter, int link);
// Ends a caller's wait; the record shows the next innermost one, if any.
void PopWait(session::ConnectionRecord& connection, const std::shared_ptr<session::PendingWait>& w);
// An answer "Module.Action" arrived: every wait for it ends.
void EndWaitsFor(session::ConnectionRecord& connection, std::string_view key);
// A link was lost: every wait on it ends.
void EndWaitsOnLink(session::ConnectionRecord& connection, int link);
// One second passed.
void CountDownWaits(session::ConnectionRecord& connection);

}  // namespace protocol
