/*
 * Holds the codec's reference tables and the counters that Reset clears between messages. Lookups
 * with an out-of-range index return an empty value rather than failing. SetObjectRef and
 * SetTraitsRef either append or replace at a 1-based position and return the table size, which a
 * reader keeps so it can fill a reserved slot later. FindOrAddString numbers the strings written
 * so far.
 */
#include <utility>

#include "amf/amf3_codec.h"

namespace amf {

namespace {

// A single shared fallback for bad traits references, with one empty member name.
const TraitsRef& AbsentTraits() {
  static const TraitsRef absent = [] {
    auto traits = std::make_shared<Amf3Traits>();
    traits->member_names.push_back(MakeText(""));
    return TraitsRef(std::move(traits));
  }();
  return absent;
}

// An append returns the new size, which is the 1-based position of the new entry. A replace at a
// position outside 1 to size is ignored; position 0 is one such case.
template <typename T>
std::size_t SetEntry(std::vector<T>& table, T value, std::size_t position, bool replace) {
  if (!replace) {
    table.push_back(std::move(value));
  } else if (position >= 1 && position <= table.size()) {
    table[position - 1] = std::move(value);
  }
  return table.size();
}

}  // namespace

Amf3Codec::Amf3Codec(int read_depth, WritePath write_path)
    : read_depth_(read_depth), write_path_(std::move(write_path)) {}

// Clears every table and counter, so references in the next message start again from index 0.
void Amf3Codec::Reset() {
  object_table_.clear();
  string_table_.clear();
  traits_table_.clear();
  write_strings_.clear();
  plain_traits_written_ = 0;
  objects_written_ = 0;
  plain_traits_ordinal_ = 0;
  sealed_ = 0;
  ids_as_text_ = 0;
  write_path_.ResetWork();
}

SharedText Amf3Codec::GetStringRef(int64_t index) const {
  if (index < 0 || static_cast<uint64_t>(index) >= string_table_.size()) return MakeText("");
  return string_table_[static_cast<std::size_t>(index)];
}

Variant Amf3Codec::GetObjectRef(int64_t index) const {
  if (index < 0 || static_cast<uint64_t>(index) >= object_table_.size()) return {};
  return object_table_[static_cast<std::size_t>(index)];
}

TraitsRef Amf3Codec::GetTraitsRef(int64_t index) const {
  if (index < 0 || static_cast<uint64_t>(index) >= traits_table_.size()) return AbsentTraits();
  return traits_table_[static_cast<std::size_t>(index)];
}

std::size_t Amf3Codec::SetObjectRef(Variant value, std::size_t position, bool replace) {
  return SetEntry(object_table_, std::move(value), position, replace);
}

std::size_t Amf3Codec::SetTraitsRef(TraitsRef traits, std::size_t position, bool replace) {
  return SetEntry(traits_table_, std::move(traits), position, replace);
}

// Returns the index of a string already written. A new string gets the next index and the call
// returns -1, telling the caller to write it inline; for example, the first "a" returns -1 and
// takes index 0, and the second "a" returns 0.
int Amf3Codec::FindOrAddString(std::string_view text) {
  const std::string key(text);
  const auto it = write_strings_.find(key);
  if (it != write_strings_.end()) return it->second;
  const int position = static_cast<int>(write_strings_.size());
  write_strings_.emplace(key, position);
  return -1;
}

}  // namespace amf
