/*
 * Gives typed reads and writes over one Dictionary held through a DictionaryRef. Each typed setter
 * wraps its argument in a Variant and goes through SetItem. Each typed getter reads a copy through
 * GetItem and converts it with the ToText, ToNumber, ToBool, ToDate or ToBytes family. Nested
 * trees are stored as object values that hold the same dictionary pointer, so trees from GetTree
 * or GetTreeArray write straight into the parent's content. OrNew keeps the rule that a tree never
 * holds null.
 */
#include "amf/dictionary_tree.h"

#include <memory>
#include <utility>

#include "amf/dictionary_json.h"
#include "amf/variant_convert.h"

namespace amf {

namespace {

// Null becomes a fresh empty dictionary, so every member can dereference dictionary_ without a
// check.
DictionaryRef OrNew(DictionaryRef dictionary) {
  return dictionary ? std::move(dictionary) : std::make_shared<Dictionary>();
}

template <typename T, typename Convert>
std::vector<T> ConvertEach(const std::vector<Variant>& values, Convert convert) {
  std::vector<T> out;
  out.reserve(values.size());
  for (const auto& v : values) out.push_back(convert(v));
  return out;
}

}  // namespace

DictionaryTree::DictionaryTree() : dictionary_(std::make_shared<Dictionary>()) {}

DictionaryTree::DictionaryTree(DictionaryRef dictionary)
    : dictionary_(OrNew(std::move(dictionary))) {}

void DictionaryTree::SetDictionaryObject(DictionaryRef dictionary) {
  dictionary_ = OrNew(std::move(dictionary));
}

void DictionaryTree::SetDictionaryVariant(const Variant& value) {
  // A value that holds no object gives null here, which OrNew turns into an empty dictionary.
  SetDictionaryObject(value.object());
}

std::vector<Variant> DictionaryTree::GetItems() const {
  std::vector<Variant> out;
  out.reserve(dictionary_->entries().size());
  // Values come out in insertion order, matching GetKeys position by position.
  for (const auto& e : dictionary_->entries()) out.push_back(e.value);
  return out;
}

std::vector<std::string> DictionaryTree::GetKeys() const {
  std::vector<std::string> out;
  out.reserve(dictionary_->entries().size());
  // Key texts are copied out, so the result stays valid after later renames or removals.
  for (const auto& e : dictionary_->entries()) out.push_back(*e.key);
  return out;
}

void DictionaryTree::SetText(std::string_view key, std::string text) {
  SetItem(key, Variant::Text(std::move(text)));
}

void DictionaryTree::SetNumber(std::string_view key, double number) {
  SetItem(key, Variant::Number(number));
}

void DictionaryTree::SetBytes(std::string_view key, std::span<const uint8_t> bytes) {
  SetItem(key, Variant::Bytes(bytes));
}

void DictionaryTree::SetBool(std::string_view key, bool flag) { SetItem(key, Variant::Bool(flag)); }

void DictionaryTree::SetDate(std::string_view key, const platform::DateTime& date) {
  SetItem(key, Variant::Date(date));
}

void DictionaryTree::SetObject(std::string_view key, DictionaryRef object) {
  SetItem(key, Variant::Object(std::move(object)));
}

void DictionaryTree::SetTree(std::string_view key, const DictionaryTree& tree) {
  // Stores the other tree's dictionary pointer, so later changes through either tree show in both,
  // and storing a tree under one of its own keys makes a cycle.
  SetItem(key, tree.GetDictionaryVariant());
}

void DictionaryTree::SetNumberArray(std::string_view key, std::vector<double> numbers) {
  SetItem(key, Variant::NumberArray(std::move(numbers)));
}

void DictionaryTree::SetTextArray(std::string_view key, const std::vector<std::string>& texts) {
  SetItem(key, Variant::TextArray(texts));
}

void DictionaryTree::SetObjectArray(std::string_view key,
                                    const std::vector<DictionaryRef>& objects) {
  SetItem(key, Variant::ObjectArray(objects));
}

void DictionaryTree::SetBoolArray(std::string_view key, const std::vector<bool>& flags) {
  SetItem(key, Variant::BoolArray(flags));
}

void DictionaryTree::SetDateArray(std::string_view key,
                                  const std::vector<platform::DateTime>& dates) {
  SetItem(key, Variant::DateArray(dates));
}

void DictionaryTree::SetTreeArray(std::string_view key, const std::vector<DictionaryTree>& trees) {
  std::vector<Variant> values;
  values.reserve(trees.size());
  // Each tree adds its dictionary by pointer, as SetTree does.
  for (const auto& t : trees) values.push_back(t.GetDictionaryVariant());
  SetValueArray(key, std::move(values));
}

void DictionaryTree::SetValueArray(std::string_view key, std::vector<Variant> values) {
  SetItem(key, Variant::ValueArray(std::move(values)));
}

void DictionaryTree::SetEmpty(std::string_view key) { SetItem(key, Variant()); }

void DictionaryTree::SetEmptyArray(std::string_view key, int count) {
  // A count of 3 stores three empty values, and 0 stores an empty array.
  if (count < 0) return;
  SetValueArray(key, std::vector<Variant>(static_cast<std::size_t>(count)));
}

Variant DictionaryTree::GetItem(std::string_view key) const {
  const Variant* value = dictionary_->Find(key);
  // Returns a copy, so changing the result never changes the stored value.
  return value ? *value : Variant();
}

std::string DictionaryTree::GetText(std::string_view key) const { return ToText(GetItem(key)); }
double DictionaryTree::GetNumber(std::string_view key) const { return ToNumber(GetItem(key)); }

std::vector<uint8_t> DictionaryTree::GetBytes(std::string_view key) const {
  return ToBytes(GetItem(key));
}

bool DictionaryTree::GetBool(std::string_view key) const { return ToBool(GetItem(key)); }

platform::DateTime DictionaryTree::GetDate(std::string_view key) const {
  return ToDate(GetItem(key));
}

DictionaryTree DictionaryTree::GetTree(std::string_view key) const {
  // A missing key or a value that is no object gives a tree whose writes never reach this one.
  return DictionaryTree(GetItem(key).object());
}

std::vector<Variant> DictionaryTree::GetValueArray(std::string_view key) const {
  return GetItem(key).elements();
}

std::vector<bool> DictionaryTree::GetBoolArray(std::string_view key) const {
  // Each element goes through ToBool, so every element yields exactly one flag.
  return ConvertEach<bool>(GetValueArray(key), ToBool);
}

std::vector<platform::DateTime> DictionaryTree::GetDateArray(std::string_view key) const {
  return ConvertEach<platform::DateTime>(GetValueArray(key), ToDate);
}

std::vector<double> DictionaryTree::GetNumberArray(std::string_view key) const {
  return ConvertEach<double>(GetValueArray(key), ToNumber);
}

std::vector<std::string> DictionaryTree::GetTextArray(std::string_view key) const {
  return ConvertEach<std::string>(GetValueArray(key), ToText);
}

std::vector<DictionaryTree> DictionaryTree::GetTreeArray(std::string_view key) const {
  // Each element becomes a tree that shares its dictionary; an element that holds none gets its
  // own empty one.
  return ConvertEach<DictionaryTree>(GetValueArray(key),
                                     [](const Variant& v) { return DictionaryTree(v.object()); });
}

std::string DictionaryTree::WriteDictionaryJson(int style) const {
  // The qualified name is needed, because the unqualified name inside the class would find this
  // member.
  return amf::WriteDictionaryJson(*this, style);
}

}  // namespace amf
