#include "handlers/answer_slots.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "handlers/handler_family.h"

namespace handlers {

namespace {

// A slot whose answer ended `wait`; the hold lasts while that wait is still on the
// session's stack (the caller has not resumed).
struct SlotHold {
  const protocol::JsonValue* slot = nullptr;
  std::weak_ptr<session::PendingWait> wait;
  std::string module;
};

std::vector<SlotHold>& Holds() {
  static std::vector<SlotHold> holds;
  return holds;
}

std::string_view ModuleOf(std::string_view module_action) {
  return module_action.substr(0, module_action.find('.'));
}

bool OnStack(const session::GameSession& session,
             const std::shared_ptr<session::PendingWait>& wait) {
  const auto& waits = session.connection.waits;
  return wait && std::find(waits.begin(), waits.end(), wait) != waits.end();
}

// The wait that this very answer has just ended, if any: the router ends a wait
// before the handler runs, so it is on the stack with nothing left to count.
std::shared_ptr<session::PendingWait> EndedWaitFor(const session::GameSession& session,
                                                   std::string_view module_action) {
  const auto& waits = session.connection.waits;
  for (auto it = waits.rbegin(); it != waits.rend(); ++it) {
    if ((*it)->awaited == module_action && (*it)->counter == 0) return *it;
  }
  return nullptr;
}

}  // namespace

void KeepSharedAnswer(session::GameSession& session, protocol::JsonValue& slot,
                      std::string_view module_action, const protocol::JsonValue& answer) {
  auto& holds = Holds();
  // Holds of callers that have resumed are over; this keeps the list as short as the
  // stack of waits.
  std::erase_if(holds, [&](const SlotHold& h) { return !OnStack(session, h.wait.lock()); });
  auto held =
      std::find_if(holds.begin(), holds.end(), [&](const SlotHold& h) { return h.slot == &slot; });

  const std::shared_ptr<session::PendingWait> mine = EndedWaitFor(session, module_action);
  const std::string_view module = ModuleOf(module_action);
  if (!mine && held != holds.end() && held->module != module) return;

  KeepAnswer(slot, answer);
  if (held != holds.end()) holds.erase(held);
  if (mine) holds.push_back({&slot, mine, std::string(module)});
}

}  // namespace handlers
