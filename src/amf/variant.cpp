/*
 * Builds Variant values and reads them back. Each factory pairs a kind with one payload
 * alternative, and arrays keep their elements behind a shared pointer to a const vector. Every
 * accessor checks which alternative is held and, when it is not the one asked for, answers with a
 * shared empty or zero value, so no accessor throws or dereferences a missing payload.
 */
#include "amf/variant.h"

#include <utility>

namespace amf {

namespace {

// Static empties let the accessors return references even when the value holds another kind.
const std::string& EmptyString() {
  static const std::string empty;
  return empty;
}

const SharedText& EmptyText() {
  static const SharedText empty = std::make_shared<const std::string>();
  return empty;
}

const DictionaryRef& NoObject() {
  static const DictionaryRef none;
  return none;
}

}  // namespace

SharedText MakeText(std::string text) {
  return std::make_shared<const std::string>(std::move(text));
}

// Null carries kNull with no payload, unlike the default value, which is kEmpty.
Variant Variant::Null() { return Variant(VariantKind::kNull, std::monostate{}); }
Variant Variant::Number(double value) { return Variant(VariantKind::kNumber, value); }
Variant Variant::Text(std::string value) { return Text(MakeText(std::move(value))); }

// A null pointer is replaced by the shared empty text, because text() dereferences the pointer it
// holds.
Variant Variant::Text(SharedText value) {
  return Variant(VariantKind::kText, value ? std::move(value) : EmptyText());
}

Variant Variant::Bool(bool value) { return Variant(VariantKind::kBool, value); }
Variant Variant::Date(const platform::DateTime& value) {
  return Variant(VariantKind::kDate, value);
}

Variant Variant::Object(DictionaryRef dictionary) {
  return Variant(VariantKind::kObject, std::move(dictionary));
}

Variant Variant::Error(int32_t code) { return Variant(VariantKind::kError, code); }

Variant Variant::NumberArray(std::vector<double> values) {
  return Variant(VariantKind::kNumberArray,
                 std::make_shared<const std::vector<double>>(std::move(values)));
}

// Each byte becomes a double of the same value, so {0x41, 0xFF} gives the numbers 65 and 255.
Variant Variant::Bytes(std::span<const uint8_t> bytes) {
  return NumberArray(std::vector<double>(bytes.begin(), bytes.end()));
}

// Every array but the number array stores its elements as Variants; only the kind tells which
// element kind the factory put in.
Variant Variant::Typed(VariantKind kind, std::vector<Variant> values) {
  return Variant(kind, std::make_shared<const std::vector<Variant>>(std::move(values)));
}

Variant Variant::TextArray(const std::vector<std::string>& values) {
  std::vector<Variant> out;
  out.reserve(values.size());
  for (const auto& v : values) out.push_back(Text(v));
  return Typed(VariantKind::kTextArray, std::move(out));
}

Variant Variant::BoolArray(const std::vector<bool>& values) {
  std::vector<Variant> out;
  out.reserve(values.size());
  for (const bool v : values) out.push_back(Bool(v));
  return Typed(VariantKind::kBoolArray, std::move(out));
}

Variant Variant::DateArray(const std::vector<platform::DateTime>& values) {
  std::vector<Variant> out;
  out.reserve(values.size());
  for (const auto& v : values) out.push_back(Date(v));
  return Typed(VariantKind::kDateArray, std::move(out));
}

Variant Variant::ObjectArray(const std::vector<DictionaryRef>& values) {
  std::vector<Variant> out;
  out.reserve(values.size());
  for (const auto& v : values) out.push_back(Object(v));
  return Typed(VariantKind::kObjectArray, std::move(out));
}

Variant Variant::ErrorArray(const std::vector<int32_t>& codes) {
  std::vector<Variant> out;
  out.reserve(codes.size());
  for (const int32_t c : codes) out.push_back(Error(c));
  return Typed(VariantKind::kErrorArray, std::move(out));
}

Variant Variant::ValueArray(std::vector<Variant> values) {
  return Typed(VariantKind::kValueArray, std::move(values));
}

// Relies on the enum order: the array kinds are exactly 7 through 13.
bool Variant::IsArray() const {
  return kind_ >= VariantKind::kNumberArray && kind_ <= VariantKind::kValueArray;
}

double Variant::number() const {
  const auto* v = std::get_if<double>(&data_);
  return v ? *v : 0.0;
}

const std::string& Variant::text() const {
  const auto* v = std::get_if<SharedText>(&data_);
  return v ? **v : EmptyString();
}

const SharedText& Variant::shared_text() const {
  const auto* v = std::get_if<SharedText>(&data_);
  return v ? *v : EmptyText();
}

bool Variant::boolean() const {
  const auto* v = std::get_if<bool>(&data_);
  return v ? *v : false;
}

platform::DateTime Variant::date() const {
  const auto* v = std::get_if<platform::DateTime>(&data_);
  return v ? *v : platform::DateTime{};
}

const DictionaryRef& Variant::object() const {
  const auto* v = std::get_if<DictionaryRef>(&data_);
  return v ? *v : NoObject();
}

int32_t Variant::error() const {
  const auto* v = std::get_if<int32_t>(&data_);
  return v ? *v : 0;
}

// Only array payloads have a size; any other value, the empty one included, gives 0.
std::size_t Variant::size() const {
  if (const auto* n = std::get_if<Numbers>(&data_)) return (*n)->size();
  if (const auto* v = std::get_if<Values>(&data_)) return (*v)->size();
  return 0;
}

// Out of range gives the empty value; a number array makes a fresh Number from its double.
Variant Variant::at(std::size_t index) const {
  if (index >= size()) return {};
  if (const auto* n = std::get_if<Numbers>(&data_)) return Number((**n)[index]);
  return (*std::get<Values>(data_))[index];
}

// A value array hands back a copy of its vector; a number array is widened element by element
// through at().
std::vector<Variant> Variant::elements() const {
  if (const auto* v = std::get_if<Values>(&data_)) return **v;
  std::vector<Variant> out;
  out.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) out.push_back(at(i));
  return out;
}

}  // namespace amf
