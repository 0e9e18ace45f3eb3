#include "platform/services.h"

namespace platform {

namespace {

Services& Installed() {
  static SystemClock system_clock;
  static NullUiServices null_ui;
  static Services services{&system_clock, &null_ui};
  return services;
}

}  // namespace

Services& CurrentServices() { return Installed(); }

// A null member keeps the installed one; the destructor restores both.
ScopedServices::ScopedServices(Services services) : previous_(Installed()) {
  if (services.clock) Installed().clock = services.clock;
  if (services.ui) Installed().ui = services.ui;
}

ScopedServices::~ScopedServices() { Installed() = previous_; }

}  // namespace platform
