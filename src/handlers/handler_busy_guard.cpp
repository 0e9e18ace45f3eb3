#include "handlers/handler_busy_guard.h"

#include <string>
#include <utility>

namespace handlers {

void RunUnlessBusy(session::GameSession& session, std::string_view handler, HandlerWork work,
                   size_t max_pending) {
  if (!work) return;
  auto found = session.busy_handlers.find(handler);
  if (found == session.busy_handlers.end()) {
    found = session.busy_handlers.emplace(std::string(handler), session::GameSession::BusyHandler{})
                .first;
  }
  // std::map nodes stay put while other entries come and go.
  session::GameSession::BusyHandler& entry = found->second;
  if (entry.busy) {
    if (entry.pending.size() < max_pending) entry.pending.push_back(std::move(work));
    return;
  }
  entry.busy = true;
  struct Release {
    session::GameSession::BusyHandler& entry;
    ~Release() { entry.busy = false; }
  } release{entry};
  work(session);
  while (!entry.pending.empty()) {
    HandlerWork next = std::move(entry.pending.front());
    entry.pending.pop_front();
    next(session);
  }
}

}  // namespace handlers
