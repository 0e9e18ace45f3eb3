#include "handlers/handler_busy_guard.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/event_pump.h"

namespace handlers {

namespace {

using BusyHandler = session::GameSession::BusyHandler;

BusyHandler& EntryOf(session::GameSession& session, std::string_view handler) {
  auto found = session.busy_handlers.find(handler);
  if (found == session.busy_handlers.end()) {
    found = session.busy_handlers.emplace(std::string(handler), BusyHandler{}).first;
  }
  // std::map nodes stay put while other entries come and go.
  return found->second;
}

void RunMarkedBusy(session::GameSession& session, BusyHandler& entry, const HandlerWork& work) {
  entry.busy = true;
  struct Release {
    BusyHandler& entry;
    ~Release() { entry.busy = false; }
  } release{entry};
  work(session);
}

void RunKeptArrivals(session::GameSession& session, const std::string& handler);

// Kept arrivals run from the event loop, one per pass, not in the frame of the work
// that just returned: a server that answers every follow-up with a new push then
// keeps a chain going without holding up the routine waiting underneath.
void ScheduleKeptArrivals(session::GameSession& session, std::string handler) {
  std::weak_ptr<session::GameSession> weak = session.weak_from_this();
  if (weak.expired()) {
    // A session outside a shared pointer has no later: its arrivals run now, in order.
    BusyHandler& entry = EntryOf(session, handler);
    while (!entry.pending.empty()) {
      HandlerWork next = std::move(entry.pending.front());
      entry.pending.pop_front();
      RunMarkedBusy(session, entry, next);
    }
    return;
  }
  platform::RunLater([weak = std::move(weak), handler = std::move(handler)] {
    if (std::shared_ptr<session::GameSession> s = weak.lock()) RunKeptArrivals(*s, handler);
  });
}

void RunKeptArrivals(session::GameSession& session, const std::string& handler) {
  BusyHandler& entry = EntryOf(session, handler);
  // A running one schedules what is left when it returns.
  if (entry.busy || entry.pending.empty()) return;
  HandlerWork next = std::move(entry.pending.front());
  entry.pending.pop_front();
  RunMarkedBusy(session, entry, next);
  if (!entry.pending.empty()) ScheduleKeptArrivals(session, handler);
}

}  // namespace

void RunUnlessBusy(session::GameSession& session, std::string_view handler, HandlerWork work,
                   size_t max_pending) {
  if (!work) return;
  BusyHandler& entry = EntryOf(session, handler);
  // Kept arrivals go first, so a new one waits behind them.
  if (entry.busy || !entry.pending.empty()) {
    if (entry.pending.size() < max_pending) entry.pending.push_back(std::move(work));
    return;
  }
  RunMarkedBusy(session, entry, work);
  if (!entry.pending.empty()) ScheduleKeptArrivals(session, std::string(handler));
}

bool HandlerHolds(const session::GameSession& session, std::string_view handler) {
  const auto found = session.busy_handlers.find(handler);
  return found != session.busy_handlers.end() &&
         (found->second.busy || !found->second.pending.empty());
}

}  // namespace handlers
