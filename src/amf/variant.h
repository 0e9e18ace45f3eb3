#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/date_time.h"

namespace amf {

class Dictionary;
using DictionaryRef = std::shared_ptr<Dictionary>;

// Texts are immutable once made and shared between copies, so that a value referred to
// many times on the wire costs one copy in memory, as it does on the wire.
using SharedText = std::shared_ptr<const std::string>;
SharedText MakeText(std::string text);

// The kind numbers are part of the tree's interface (GetItemType).
enum class VariantKind : int {
  kNull = -1,
  kEmpty = 0,
  kNumber = 1,
  kText = 2,
  kBool = 3,
  kDate = 4,
  kObject = 5,
  kError = 6,
  kNumberArray = 7,
  kTextArray = 8,
  kBoolArray = 9,
  kDateArray = 10,
  kObjectArray = 11,
  kErrorArray = 12,
  kValueArray = 13,
};

// The tagged value held in dictionary trees and read and written by the AMF codecs.
// A value type: copies are cheap because texts, arrays and objects are shared; arrays
// and texts are never changed in place, and an object is shared by design.
class Variant {
 public:
  Variant() = default;  // empty

  static Variant Null();
  static Variant Number(double value);
  static Variant Text(std::string value);
  static Variant Text(SharedText value);
  static Variant Bool(bool value);
  static Variant Date(const platform::DateTime& value);
  // A null dictionary is an object value that holds no object.
  static Variant Object(DictionaryRef dictionary);
  static Variant Error(int32_t code = 0);

  static Variant NumberArray(std::vector<double> values);
  // A byte string is a number array of the byte values.
  static Variant Bytes(std::span<const uint8_t> bytes);
  static Variant TextArray(const std::vector<std::string>& values);
  static Variant BoolArray(const std::vector<bool>& values);
  static Variant DateArray(const std::vector<platform::DateTime>& values);
  static Variant ObjectArray(const std::vector<DictionaryRef>& values);
  static Variant ErrorArray(const std::vector<int32_t>& codes);
  static Variant ValueArray(std::vector<Variant> values);

  VariantKind kind() const { return kind_; }
  bool IsArray() const;

  // The payload of the value's own kind; another kind gives the zero value.
  double number() const;
  const std::string& text() const;
  const SharedText& shared_text() const;
  bool boolean() const;
  platform::DateTime date() const;
  const DictionaryRef& object() const;
  int32_t error() const;

  // Arrays: element count and copies of elements (number arrays give number values).
  std::size_t size() const;
  Variant at(std::size_t index) const;
  std::vector<Variant> elements() const;

 private:
  using Numbers = std::shared_ptr<const std::vector<double>>;
  using Values = std::shared_ptr<const std::vector<Variant>>;

  Variant(VariantKind kind, auto data) : kind_(kind), data_(std::move(data)) {}
  static Variant Typed(VariantKind kind, std::vector<Variant> values);

  VariantKind kind_ = VariantKind::kEmpty;
  std::variant<std::monostate, double, SharedText, bool, platform::DateTime, DictionaryRef, int32_t,
               Numbers, Values>
      data_;
};

}  // namespace amf
