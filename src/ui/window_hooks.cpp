/*
 * Holds the one shared set of window hooks, created on first use.
 */
#include "ui/window_hooks.h"

namespace ui {

WindowHooks& Hooks() {
  static WindowHooks hooks;
  return hooks;
}

}  // namespace ui
