#include "road/load_hooks.h"

namespace session {

LoadHooks& InitialLoadHooks() {
  static LoadHooks hooks;
  return hooks;
}

}  // namespace session
