#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "amf/dictionary.h"
#include "amf/variant.h"
#include "platform/date_time.h"

namespace amf {

// A view on one Dictionary with typed setters and getters. Copies of a tree, a tree
// stored under a key and a tree read back all share one dictionary: a change made
// through one view is seen through every other. A tree always has a dictionary.
class DictionaryTree {
 public:
  DictionaryTree();
  // Null gives a new empty dictionary.
  explicit DictionaryTree(DictionaryRef dictionary);

  DictionaryRef GetDictionaryObject() const { return dictionary_; }
  void SetDictionaryObject(DictionaryRef dictionary);
  Variant GetDictionaryVariant() const { return Variant::Object(dictionary_); }
  // Takes the object the value holds, or a new empty dictionary when it holds none.
  void SetDictionaryVariant(const Variant& value);

  int GetCount() const { return dictionary_->Count(); }
  bool HasKey(std::string_view key) const { return dictionary_->Exists(key); }
  std::vector<Variant> GetItems() const;
  std::vector<std::string> GetKeys() const;
  // A missing key changes nothing; so does renaming onto a key that exists.
  void RemoveKey(std::string_view key) { dictionary_->Remove(key); }
  void RemoveAllKeys() { dictionary_->RemoveAll(); }
  void RenameKey(std::string_view old_key, std::string_view new_key) {
    dictionary_->Rename(old_key, new_key);
  }

  // Adds or replaces; an empty key stores nothing. Every typed setter ends here.
  void SetItem(std::string_view key, Variant value) { dictionary_->Set(key, std::move(value)); }
  void SetItem(SharedText key, Variant value) {
    dictionary_->Set(std::move(key), std::move(value));
  }

  void SetText(std::string_view key, std::string text);
  void SetNumber(std::string_view key, double number);
  void SetBytes(std::string_view key, std::span<const uint8_t> bytes);
  void SetBool(std::string_view key, bool flag);
  void SetDate(std::string_view key, const platform::DateTime& date);
  void SetValue(std::string_view key, Variant value) { SetItem(key, std::move(value)); }
  void SetValue(SharedText key, Variant value) { SetItem(std::move(key), std::move(value)); }
  void SetObject(std::string_view key, DictionaryRef object);
  void SetTree(std::string_view key, const DictionaryTree& tree);
  void SetNumberArray(std::string_view key, std::vector<double> numbers);
  void SetTextArray(std::string_view key, const std::vector<std::string>& texts);
  void SetObjectArray(std::string_view key, const std::vector<DictionaryRef>& objects);
  void SetBoolArray(std::string_view key, const std::vector<bool>& flags);
  void SetDateArray(std::string_view key, const std::vector<platform::DateTime>& dates);
  void SetTreeArray(std::string_view key, const std::vector<DictionaryTree>& trees);
  void SetValueArray(std::string_view key, std::vector<Variant> values);
  void SetEmpty(std::string_view key);
  // Nothing at all when `count` is negative.
  void SetEmptyArray(std::string_view key, int count);

  // Never adds the key; a missing key reads as an empty value.
  Variant GetItem(std::string_view key) const;

  VariantKind GetItemType(std::string_view key) const { return GetItem(key).kind(); }
  std::string GetText(std::string_view key) const;
  double GetNumber(std::string_view key) const;
  std::vector<uint8_t> GetBytes(std::string_view key) const;
  bool GetBool(std::string_view key) const;
  platform::DateTime GetDate(std::string_view key) const;
  DictionaryTree GetChild(std::string_view key) const { return GetTree(key); }
  Variant GetValue(std::string_view key) const { return GetItem(key); }
  // Shares the held dictionary; a value that holds none gives a new empty one, stored nowhere.
  DictionaryTree GetTree(std::string_view key) const;
  // Empty when the value is no array.
  std::vector<Variant> GetValueArray(std::string_view key) const;
  std::vector<DictionaryTree> GetChildArray(std::string_view key) const {
    return GetTreeArray(key);
  }
  std::vector<bool> GetBoolArray(std::string_view key) const;
  std::vector<platform::DateTime> GetDateArray(std::string_view key) const;
  std::vector<double> GetNumberArray(std::string_view key) const;
  std::vector<std::string> GetTextArray(std::string_view key) const;
  std::vector<DictionaryTree> GetTreeArray(std::string_view key) const;

  // One line of JSON, or the empty text past the write budget; a style outside 0 to 3
  // means 0 (see dictionary_json.h).
  std::string WriteDictionaryJson(int style = 0) const;

 private:
  DictionaryRef dictionary_;
};

}  // namespace amf
