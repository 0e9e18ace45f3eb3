#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "amf/variant.h"

namespace amf {

// An ordered map from text keys (compared exactly) to values. Trees and values hold it
// through a DictionaryRef, so every holder sees the same content.
class Dictionary {
 public:
  struct Entry {
    SharedText key;
    Variant value;
  };

  Dictionary() = default;
  // One dictionary is shared through DictionaryRef by every holder, never copied.
  Dictionary(const Dictionary&) = delete;
  Dictionary& operator=(const Dictionary&) = delete;

  int Count() const { return static_cast<int>(entries_.size()); }
  bool Exists(std::string_view key) const { return index_.contains(key); }
  // Null when the key is missing.
  const Variant* Find(std::string_view key) const;

  // Adds the key at the end, or replaces its value where it stands. An empty key is
  // ignored, so that no reader can store under it.
  void Set(SharedText key, Variant value);
  void Set(std::string_view key, Variant value);

  // Both give false and change nothing when `key` is missing.
  bool Remove(std::string_view key);
  // Keeps the entry's place; also false when `to` is empty or already a key.
  bool Rename(std::string_view from, std::string_view to);
  void RemoveAll();

  const std::vector<Entry>& entries() const { return entries_; }

 private:
  void Reindex();

  std::vector<Entry> entries_;
  // Views into the entries' keys, which are heap texts that never move or change.
  std::unordered_map<std::string_view, std::size_t> index_;
};

}  // namespace amf
