#pragma once

#include "platform/clock.h"
#include "platform/ui_services.h"

namespace platform {

// The clock and the UI that every layer reaches. The start routine installs the
// real ones; a test installs its own for its run.
struct Services {
  Clock* clock = nullptr;
  UiServices* ui = nullptr;
};

// Never null members: a SystemClock and a NullUiServices stand in until installed.
Services& CurrentServices();

// Installs services for its lifetime and puts the previous ones back afterwards.
class ScopedServices {
 public:
  explicit ScopedServices(Services services);
  ~ScopedServices();
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;

 private:
  Services previous_;
};

inline Clock& CurrentClock() { return *CurrentServices().clock; }
inline UiServices& Ui() { return *CurrentServices().ui; }

}  // namespace platform
