#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "session/game_session.h"

namespace autoplay {

// An activity routine of a pass. It takes the program's holder of the current
// session, not a fixed record: a new game login may replace the session while the
// routine waits, so a routine that runs across waits copies the pointer for its run
// and checks `session::IsCurrentSession` after every wait.
using ActivityRoutine = std::function<void(std::shared_ptr<session::GameSession>& current)>;

struct PassRoutine {
  const char* name;
  ActivityRoutine run;  // empty while the routine is not built
};

// The routines of a pass in their order, without the reset follow-ups that come first
// and the panel refreshes that come last. The timed group events run before the sweep
// wait, the rest after it.
std::span<PassRoutine> TimedEventRoutines();
std::span<PassRoutine> LaterRoutines();

// The names of the routines that have none to run yet, in pass order.
std::vector<std::string> MissingRoutines();

// Puts a routine into its place in the table for its lifetime (tests), and the
// previous one back afterwards. A name that is not in the table changes nothing.
class ScopedPassRoutine {
 public:
  ScopedPassRoutine(const std::string& name, ActivityRoutine run);
  ~ScopedPassRoutine();
  ScopedPassRoutine(const ScopedPassRoutine&) = delete;
  ScopedPassRoutine& operator=(const ScopedPassRoutine&) = delete;

 private:
  PassRoutine* slot_ = nullptr;
  ActivityRoutine previous_;
};

}  // namespace autoplay
