/*
 * Keeps a stack of pending waits on a connection record, each with an awaited key, a counter and a
 * link. After every change, the record's awaited and wait_counter mirror the innermost wait, and
 * they are left as they were when the stack is empty.
 */
#include "link/wait_stack.h"

#include <algorithm>

namespace protocol {

namespace {

void ShowInnermost(session::ConnectionRecord& c) {
  if (c.waits.empty()) return;
  c.awaited = c.waits.back()->awaited;
  c.wait_counter = c.waits.back()->counter;
}

}  // namespace

std::shared_ptr<session::PendingWait> PushWait(session::ConnectionRecord& connection,
                                               std::string awaited, int counter, int link) {
  auto w = std::make_shared<session::PendingWait>();
  w->awaited = std::move(awaited);
  // A negative counter is clamped to 0, so such a wait is already over when it is pushed.
  w->counter = std::max(0, counter);
  w->link = link;
  connection.waits.push_back(w);
  ShowInnermost(connection);
  return w;
}

void PopWait(session::ConnectionRecord& connection,
             const std::shared_ptr<session::PendingWait>& w) {
  auto& waits = connection.waits;
  // Removes by pointer identity, so popping an inner or outer wait leaves the others in their
  // order.
  waits.erase(std::remove(waits.begin(), waits.end(), w), waits.end());
  ShowInnermost(connection);
}

void EndWaitsFor(session::ConnectionRecord& connection, std::string_view key) {
  // A wait set up without the stack (the login's) is ended through the record.
  if (connection.awaited == key) connection.wait_counter = 0;
  for (auto& w : connection.waits) {
    if (w->awaited == key) w->counter = 0;
  }
  ShowInnermost(connection);
}

void EndWaitsOnLink(session::ConnectionRecord& connection, int link) {
  for (auto& w : connection.waits) {
    if (w->link == link) w->counter = 0;
  }
  ShowInnermost(connection);
}

void CountDownWaits(session::ConnectionRecord& connection) {
  // The record's own counter is ticked separately for a wait kept outside the stack, and it stops
  // at 0.
  if (connection.wait_counter > 0) --connection.wait_counter;
  for (auto& w : connection.waits) {
    if (w->counter > 0) --w->counter;
  }
  ShowInnermost(connection);
}

}  // namespace protocol
