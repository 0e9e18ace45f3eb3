/*
 * Registers global hot keys on X11 through Xlib passive grabs on the root window of Qt's own
 * display connection, and reports their presses. Create finds that connection and builds an
 * XlibKeyGrabber, which the HotKeyTable drives to grab and release keys. The native event filter
 * then matches each key press against the table and hands the matching id to the callback.
 */
#include "ui/x11_key_grabber.h"

#include <QCoreApplication>
#include <QGuiApplication>

// After Qt: Xlib defines macros (Bool, Status, None) that Qt's headers use as names.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace ui {

namespace {

// The error of a grab arrives later; the sync waits for it and this handler keeps it.
bool g_grab_refused = false;
// Returning 0 lets Xlib carry on; any X error raised between the two syncs in Grab counts as a
// refused grab.
int NoteGrabError(Display*, XErrorEvent*) {
  g_grab_refused = true;
  return 0;
}

class XlibKeyGrabber final : public platform::KeyGrabber {
 public:
  explicit XlibKeyGrabber(Display* display)
      : display_(display), root_(DefaultRootWindow(display)) {}

  int FunctionKeyCode(int number) override {
    // Only F1 to F12 are known; 0 means no key code. For number 3 the keysym is XK_F1 + 2, that is
    // F3.
    if (number < 1 || number > 12) return 0;
    return XKeysymToKeycode(display_, static_cast<KeySym>(XK_F1 + number - 1));
  }

  bool Grab(int key_code, unsigned modifiers) override {
    // This first sync delivers the errors of earlier requests, so they cannot reach the grab's
    // handler and be taken for a refusal.
    XSync(display_, False);
    g_grab_refused = false;
    XErrorHandler previous = XSetErrorHandler(NoteGrabError);
    XGrabKey(display_, key_code, modifiers, root_, False, GrabModeAsync, GrabModeAsync);
    XSync(display_, False);
    XSetErrorHandler(previous);
    return !g_grab_refused;
  }

  void Ungrab(int key_code, unsigned modifiers) override {
    XUngrabKey(display_, key_code, modifiers, root_);
    XFlush(display_);
  }

 private:
  Display* display_;
  Window root_;
};

}  // namespace

std::unique_ptr<X11HotKeys> X11HotKeys::Create(std::function<void(int id)> fired) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return nullptr;
  return std::unique_ptr<X11HotKeys>(
      new X11HotKeys(std::make_unique<XlibKeyGrabber>(display), std::move(fired)));
}

X11HotKeys::X11HotKeys(std::unique_ptr<platform::KeyGrabber> grabber,
                       std::function<void(int id)> fired)
    : grabber_(std::move(grabber)),
      table_(std::make_unique<platform::HotKeyTable>(*grabber_)),
      fired_(std::move(fired)) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKeys::~X11HotKeys() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
  table_.reset();  // releases the grabs while the grabber still exists
}

bool X11HotKeys::nativeEventFilter(const QByteArray& event_type, void* message, qintptr*) {
  if (event_type != "xcb_generic_event_t" || !message) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks an event sent by another client; masking it lets such presses match as well.
  if ((event->response_type & 0x7F) != XCB_KEY_PRESS) return false;
  const auto* press = static_cast<const xcb_key_press_event_t*>(message);
  // A 0 id means the press is no hot key and passes on to Qt; a matched press is consumed by
  // returning true.
  const int id = table_->Match(press->detail, press->state);
  if (id == 0) return false;
  if (fired_) fired_(id);
  return true;
}

}  // namespace ui
