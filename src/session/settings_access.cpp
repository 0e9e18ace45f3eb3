/*
 * Reads and writes the basic settings by key. SettingRowIndex turns each key into a position in
 * record.basic, and that slot is used only when it holds the variant alternative of the requested
 * type. A missing key or a wrong type aborts with a message in debug builds. In release builds
 * readers fall back to a default-constructed value and writers change nothing. Flag families are
 * addressed by prefix and a 1-based flag number.
 */
#include "session/settings_access.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace session {

namespace {

void ReportMisuse(std::string_view key, const char* what) {
#ifndef NDEBUG
  std::fprintf(stderr, "settings: %s: %.*s\n", what, static_cast<int>(key.size()), key.data());
  std::abort();
#else
  (void)key;
  (void)what;
#endif
}

template <class T>
const T* Find(const SettingsRecord& record, std::string_view key) {
  const int index = SettingRowIndex(key);
  if (index < 0 || static_cast<size_t>(index) >= record.basic.size()) {
    ReportMisuse(key, "no such key");
    return nullptr;
  }
  const T* value = std::get_if<T>(&record.basic[static_cast<size_t>(index)]);
  if (value == nullptr) ReportMisuse(key, "key of another kind");
  return value;
}

template <class T>
T* Find(SettingsRecord& record, std::string_view key) {
  // The mutable form reuses the const lookup and casts the constness away, which is valid because
  // the record passed in is itself non-const.
  return const_cast<T*>(Find<T>(std::as_const(record), key));
}

template <class T>
const T& ValueOr(const T* value) {
  // On a failed lookup, readers return references to this shared default: false, 0, or an empty
  // text, list or JSON value.
  static const T kNone{};
  return value != nullptr ? *value : kNone;
}

bool FlagInRange(const std::vector<bool>* flags, std::string_view family, int n) {
  if (flags == nullptr) return false;
  if (n < 1 || static_cast<size_t>(n) > flags->size()) {
    ReportMisuse(family, ("flag " + std::to_string(n) + " out of range of").c_str());
    return false;
  }
  return true;
}

template <class T>
void Store(SettingsRecord& record, std::string_view key, T value) {
  // Assigns only when the key exists with the same type, so a write of the wrong kind leaves the
  // record unchanged.
  if (T* slot = Find<T>(record, key)) *slot = std::move(value);
}

}  // namespace

bool SettingBool(const SettingsRecord& record, std::string_view key) {
  return ValueOr(Find<bool>(record, key));
}

int32_t SettingInt(const SettingsRecord& record, std::string_view key) {
  return ValueOr(Find<int32_t>(record, key));
}

int64_t SettingInt64(const SettingsRecord& record, std::string_view key) {
  return ValueOr(Find<int64_t>(record, key));
}

int32_t SettingIndex(const SettingsRecord& record, std::string_view key) {
  const int32_t value = SettingInt(record, key);
  const int index = SettingRowIndex(key);
  const int items = index < 0 ? 0 : BasicSettingRows()[static_cast<size_t>(index)].items;
  if (items <= 0) {
    ReportMisuse(key, "no index row");
    return 0;
  }
  // The stored value is clamped into the combo's range: with items 6, a stored 9 reads as 5 and -2
  // reads as 0.
  return std::clamp(value, 0, items - 1);
}

const std::string& SettingText(const SettingsRecord& record, std::string_view key) {
  return ValueOr(Find<std::string>(record, key));
}

const std::vector<int32_t>& SettingIntList(const SettingsRecord& record, std::string_view key) {
  return ValueOr(Find<std::vector<int32_t>>(record, key));
}

bool SettingFlag(const SettingsRecord& record, std::string_view family, int n) {
  const auto* flags = Find<std::vector<bool>>(record, family);
  // Short-circuiting keeps the vector from being read when n is out of range. Flag n sits at
  // element n - 1.
  return FlagInRange(flags, family, n) && (*flags)[static_cast<size_t>(n - 1)];
}

const protocol::JsonValue& SettingJson(const SettingsRecord& record, std::string_view key) {
  return ValueOr(Find<protocol::JsonValue>(record, key));
}

void SetSettingBool(SettingsRecord& record, std::string_view key, bool value) {
  Store(record, key, value);
}

void SetSettingInt(SettingsRecord& record, std::string_view key, int32_t value) {
  Store(record, key, value);
}

void SetSettingInt64(SettingsRecord& record, std::string_view key, int64_t value) {
  Store(record, key, value);
}

void SetSettingText(SettingsRecord& record, std::string_view key, std::string value) {
  Store(record, key, std::move(value));
}

void SetSettingIntList(SettingsRecord& record, std::string_view key, std::vector<int32_t> value) {
  Store(record, key, std::move(value));
}

void SetSettingFlag(SettingsRecord& record, std::string_view family, int n, bool value) {
  auto* flags = Find<std::vector<bool>>(record, family);
  if (FlagInRange(flags, family, n)) (*flags)[static_cast<size_t>(n - 1)] = value;
}

void SetSettingJson(SettingsRecord& record, std::string_view key,
                    const protocol::JsonValue& value) {
  Store(record, key, value);
}

}  // namespace session
