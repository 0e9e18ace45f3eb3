#pragma once

#include <map>

namespace platform {

// What the desktop offers for taking a key system-wide (X11 passive grabs).
class KeyGrabber {
 public:
  virtual ~KeyGrabber() = default;
  // The key code of the function key F`number` (1 to 12); 0 when the keyboard has none.
  virtual int FunctionKeyCode(int number) = 0;
  // Takes the key with exactly these modifier bits held; false when refused.
  virtual bool Grab(int key_code, unsigned modifiers) = 0;
  virtual void Ungrab(int key_code, unsigned modifiers) = 0;
};

// The lock modifiers (X11 Lock and Mod2) must not stop a hot key that has none.
inline constexpr unsigned kCapsLockMask = 1u << 1;
inline constexpr unsigned kNumLockMask = 1u << 4;
// The modifier bits of a key event's state (Shift … Mod5); higher bits are buttons.
inline constexpr unsigned kModifierBits = 0xFFu;

// The boss hot keys as the program sees them: Windows virtual-key codes of F1 (112)
// to F12 (123) without modifiers, each grabbed with every lock combination.
class HotKeyTable {
 public:
  explicit HotKeyTable(KeyGrabber& grabber) : grabber_(grabber) {}
  ~HotKeyTable();
  HotKeyTable(const HotKeyTable&) = delete;
  HotKeyTable& operator=(const HotKeyTable&) = delete;

  // The new hot key's id (from 1), or 0 when the key is no F-key, is held already or
  // cannot be grabbed; a failed registration leaves nothing grabbed.
  int Register(int virtual_key);
  // Releases a held hot key; false for an id not held.
  bool Unregister(int id);
  // The id of the hot key that a key press (key code, modifier state) fires; 0 for none.
  int Match(int key_code, unsigned state) const;

 private:
  KeyGrabber& grabber_;
  std::map<int, int> key_codes_;  // id to key code
  int next_id_ = 1;
};

}  // namespace platform
