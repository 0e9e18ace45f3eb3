/*
 * Keeps entries in insertion order in a vector, beside a hash index from key text to position. The
 * index holds views into the entries' shared key texts, so any change that shifts positions or
 * replaces a key must update the index.
 */
#include "amf/dictionary.h"

#include <utility>

namespace amf {

const Variant* Dictionary::Find(std::string_view key) const {
  const auto it = index_.find(key);
  // The pointer is valid only until the next change, since appending may reallocate the vector.
  return it == index_.end() ? nullptr : &entries_[it->second].value;
}

void Dictionary::Set(SharedText key, Variant value) {
  if (!key || key->empty()) return;
  const auto it = index_.find(*key);
  if (it != index_.end()) {
    entries_[it->second].value = std::move(value);
    return;
  }
  entries_.push_back({std::move(key), std::move(value)});
  // Indexed after the push, so the view points at the key text the stored entry now owns.
  index_.emplace(*entries_.back().key, entries_.size() - 1);
}

void Dictionary::Set(std::string_view key, Variant value) {
  if (key.empty()) return;
  const auto it = index_.find(key);
  if (it != index_.end()) {
    entries_[it->second].value = std::move(value);
    return;
  }
  // Reached only for a new key, so the other overload's lookup misses and appends.
  Set(MakeText(std::string(key)), std::move(value));
}

bool Dictionary::Remove(std::string_view key) {
  const auto it = index_.find(key);
  if (it == index_.end()) return false;
  const std::size_t at = it->second;
  // The entry keeps its key alive until the index no longer points into it.
  Entry removed = std::move(entries_[at]);
  // Erasing shifts every later entry down by one; with three entries, removing the one at 0 moves
  // the others to 0 and 1, so every stored position is rebuilt.
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
  Reindex();
  return true;
}

bool Dictionary::Rename(std::string_view from, std::string_view to) {
  if (to.empty() || Exists(to)) return false;
  const auto it = index_.find(from);
  if (it == index_.end()) return false;
  const std::size_t at = it->second;
  index_.erase(it);
  // The old key text is released only here, after its view has left the index.
  entries_[at].key = MakeText(std::string(to));
  index_.emplace(*entries_[at].key, at);
  return true;
}

void Dictionary::RemoveAll() {
  index_.clear();
  // Moved out first: releasing values may release other dictionaries in turn.
  std::vector<Entry> old = std::move(entries_);
  entries_.clear();
}

void Dictionary::Reindex() {
  index_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(*entries_[i].key, i);
}

}  // namespace amf
