#include "handlers/engine_hooks.h"

namespace handlers {

EngineHooks& Engine() {
  static EngineHooks hooks;
  return hooks;
}

}  // namespace handlers
