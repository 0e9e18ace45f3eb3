/*
 * Converts Variant values to text, numbers, truth values, dates and bytes, with number parsing and
 * truncation helpers that never throw. ToBool reads text through ParseNumberText, and ToBytes
 * reads array elements through ToNumber, so text such as " 12 " counts as a number in both.
 * Formatting and parsing use to_chars and from_chars, which ignore the locale.
 */
#include "amf/variant_convert.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace amf {

namespace {

// Shortest text that reads back as the same double; locale-free, unlike printf.
std::string NumberText(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Folds only ASCII A to Z, so any other byte must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Strips only blanks and tabs, not line breaks.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

double ParseNumberText(std::string_view text, bool* ok) {
  text = Trimmed(text);
  // from_chars rejects a leading plus sign, so it is dropped here: "+2.5" reads as 2.5.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole trimmed text must be consumed: "12abc" stops at 'a' and fails, giving 0.
  const bool parsed = !text.empty() && result.ec == std::errc{} && result.ptr == text.end();
  if (ok) *ok = parsed;
  return parsed ? value : 0.0;
}

int32_t TruncToInt32(double value) {
  if (std::isnan(value)) return 0;
  // Example: -3e9 gives the lowest int32_t and 7.9 gives 7.
  if (value <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (value >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

int64_t TruncToInt64(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exact as a double; anything at or past it saturates.
  constexpr double kLimit = 9223372036854775808.0;
  if (value <= -kLimit) return std::numeric_limits<int64_t>::min();
  if (value >= kLimit) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(value);
}

std::string DateText(const platform::DateTime& t) {
  std::string out =
      std::to_string(t.year) + "年" + std::to_string(t.month) + "月" + std::to_string(t.day) + "日";
  // A nonzero field shows every part above it, so 0:00:05 writes "0时0分5秒", while midnight adds no
  // time at all.
  if (t.second != 0) {
    out += std::to_string(t.hour) + "时" + std::to_string(t.minute) + "分" +
           std::to_string(t.second) + "秒";
  } else if (t.minute != 0) {
    out += std::to_string(t.hour) + "时" + std::to_string(t.minute) + "分";
  } else if (t.hour != 0) {
    out += std::to_string(t.hour) + "时";
  }
  return out;
}

std::string ToText(const Variant& value) {
  // Objects, errors, arrays, null and empty fall to the default and give the empty text.
  switch (value.kind()) {
    case VariantKind::kNumber:
      return NumberText(value.number());
    case VariantKind::kText:
      return value.text();
    case VariantKind::kBool:
      return value.boolean() ? "true" : "false";
    case VariantKind::kDate:
      return DateText(value.date());
    default:
      return {};
  }
}

double ToNumber(const Variant& value) {
  switch (value.kind()) {
    case VariantKind::kNumber:
      return value.number();
    case VariantKind::kText:
      return ParseNumberText(value.text());
    case VariantKind::kBool:
      return value.boolean() ? 1.0 : 0.0;
    case VariantKind::kDate:
      // A date counts as its OLE automation day number.
      return platform::ToOleDate(value.date());
    default:
      return 0.0;
  }
}

bool ToBool(const Variant& value) {
  switch (value.kind()) {
    case VariantKind::kBool:
      return value.boolean();
    // "TRUE" in any letter case is true; other text is true only when it parses as a nonzero
    // number, so "yes" is false.
    case VariantKind::kText: {
      const std::string_view text = Trimmed(value.text());
      if (EqualsIgnoringCase(text, "true")) return true;
      return ParseNumberText(text) != 0.0;
    }
    case VariantKind::kNumber:
    case VariantKind::kDate:
      return ToNumber(value) != 0.0;
    default:
      return false;
  }
}

platform::DateTime ToDate(const Variant& value) {
  switch (value.kind()) {
    // Only dates and numbers convert; a number is read as an OLE automation date.
    case VariantKind::kDate:
      return value.date();
    case VariantKind::kNumber:
      return platform::FromOleDate(value.number());
    default:
      return platform::DateTime{};
  }
}

// Text is copied byte for byte; an array element goes through ToNumber and 64-bit truncation, so
// 256, -1 and 3.7 give 0, 255 and 3.
std::vector<uint8_t> ToBytes(const Variant& value) {
  if (value.kind() == VariantKind::kText) {
    const std::string& text = value.text();
    return {text.begin(), text.end()};
  }
  std::vector<uint8_t> out;
  if (!value.IsArray()) return out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    out.push_back(static_cast<uint8_t>(TruncToInt64(ToNumber(value.at(i))) & 0xFF));
  }
  return out;
}

}  // namespace amf
