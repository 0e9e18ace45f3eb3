#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>
#include <memory>

#include "platform/hot_key.h"

namespace ui {

// The boss hot keys on an X11 desktop: passive grabs on the root window of Qt's own
// display connection, and a native event filter that turns their key presses into
// calls of `fired` with the hot key's id.
class X11HotKeys final : public QAbstractNativeEventFilter {
 public:
  // Null when the application does not run on X11 (offscreen, Wayland).
  static std::unique_ptr<X11HotKeys> Create(std::function<void(int id)> fired);
  ~X11HotKeys() override;

  platform::HotKeyTable& Table() { return *table_; }

  bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr* result) override;

 private:
  X11HotKeys(std::unique_ptr<platform::KeyGrabber> grabber, std::function<void(int id)> fired);

  std::unique_ptr<platform::KeyGrabber> grabber_;
  std::unique_ptr<platform::HotKeyTable> table_;
  std::function<void(int id)> fired_;
};

}  // namespace ui
