/*
 * Grabs function keys system-wide through a KeyGrabber and maps key presses back to registration
 * ids. Register grabs a key under every lock combination and records it in key_codes_; Unregister
 * and the destructor release those grabs, and Match reads only the map.
 */
#include "platform/hot_key.h"

#include <array>
#include <cstddef>

namespace platform {

namespace {

constexpr int kF1 = 112;
constexpr int kF12 = 123;
// A grab matches exact modifiers, so each key is taken four times, with and without each lock.
constexpr std::array<unsigned, 4> kLockVariants = {0, kCapsLockMask, kNumLockMask,
                                                   kCapsLockMask | kNumLockMask};

}  // namespace

HotKeyTable::~HotKeyTable() {
  for (const auto& [id, code] : key_codes_) {
    for (unsigned modifiers : kLockVariants) grabber_.Ungrab(code, modifiers);
  }
}

int HotKeyTable::Register(int virtual_key) {
  if (virtual_key < kF1 || virtual_key > kF12) return 0;
  // F1 (112) becomes 1, F12 (123) becomes 12.
  const int code = grabber_.FunctionKeyCode(virtual_key - kF1 + 1);
  if (code == 0) return 0;
  for (const auto& [id, held] : key_codes_) {
    if (held == code) return 0;
  }
  for (std::size_t i = 0; i < kLockVariants.size(); ++i) {
    if (!grabber_.Grab(code, kLockVariants[i])) {
      while (i-- > 0) grabber_.Ungrab(code, kLockVariants[i]);
      return 0;
    }
  }
  const int id = next_id_++;
  key_codes_[id] = code;
  return id;
}

bool HotKeyTable::Unregister(int id) {
  const auto it = key_codes_.find(id);
  if (it == key_codes_.end()) return false;
  for (unsigned modifiers : kLockVariants) grabber_.Ungrab(it->second, modifiers);
  key_codes_.erase(it);
  return true;
}

int HotKeyTable::Match(int key_code, unsigned state) const {
  // The locks pass; Shift (bit 0) or any other modifier fails, so state 0x12 matches and 0x13 does
  // not.
  if ((state & kModifierBits & ~(kCapsLockMask | kNumLockMask)) != 0) return 0;
  for (const auto& [id, code] : key_codes_) {
    if (code == key_code) return id;
  }
  return 0;
}

}  // namespace platform
