#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "protocol/json_value.h"

namespace protocol {

namespace {

// A number held by a string value: an integer stays exact, anything else goes through double.
using Number = std::variant<int64_t, double>;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only a plain decimal number counts: optional '-', digits, optional fraction and exponent.
std::optional<Number> DecimalNumber(std::string_view s) {
  size_t i = s.starts_with('-') ? 1 : 0;
  const size_t digits_from = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  if (i == digits_from) return std::nullopt;
  bool integral = true;
  if (i < s.size() && s[i] == '.') {
    integral = false;
    const size_t from = ++i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i == from) return std::nullopt;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    integral = false;
    if (++i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t from = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i == from) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  const char* const end = s.data() + s.size();
  int64_t whole = 0;
  if (integral && std::from_chars(s.data(), end, whole).ec == std::errc()) return whole;
  // strtod_l, unlike from_chars, says which way a value out of range went (inf or 0).
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  const std::string text(s);
  const double value = c_locale != locale_t{} ? strtod_l(text.c_str(), nullptr, c_locale) : 0.0;
  return value;
}

// Truncation toward zero, clamped to T's range; NaN reads as 0. No conversion overflows.
template <typename T>
T FromDouble(double d) {
  if (std::isnan(d)) return 0;
  constexpr T kMin = std::numeric_limits<T>::min();
  constexpr T kMax = std::numeric_limits<T>::max();
  // -2^(n-1) is exact as a double; 2^(n-1) is the first value past kMax.
  if (d <= static_cast<double>(kMin)) return kMin;
  if (d >= -static_cast<double>(kMin)) return kMax;
  return static_cast<T>(std::trunc(d));
}

template <typename T>
T Clamp(int64_t i) {
  if (i < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
  if (i > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
  return static_cast<T>(i);
}

// The value as a number: integers exact, everything else as a double; 0 when it has none.
Number AsNumber(const JsonValue& v) {
  JsonPlain plain = int32_t{0};
  JsonGetValue(v, plain);
  if (const auto* b = std::get_if<bool>(&plain)) return int64_t{*b ? 1 : 0};
  if (const auto* i = std::get_if<int32_t>(&plain)) return int64_t{*i};
  if (const auto* i = std::get_if<int64_t>(&plain)) return *i;
  if (const auto* d = std::get_if<double>(&plain)) return *d;
  if (const auto* s = std::get_if<std::string>(&plain)) {
    if (auto number = DecimalNumber(*s)) return *number;
  }
  return int64_t{0};
}

template <typename T>
T AsInteger(const JsonValue& v) {
  const Number n = AsNumber(v);
  if (const auto* i = std::get_if<int64_t>(&n)) return Clamp<T>(*i);
  return FromDouble<T>(std::get<double>(n));
}

}  // namespace

int32_t JsonAsInt(const JsonValue& v) { return AsInteger<int32_t>(v); }

int64_t JsonAsInt64(const JsonValue& v) { return AsInteger<int64_t>(v); }

double JsonAsDouble(const JsonValue& v) {
  const Number n = AsNumber(v);
  if (const auto* i = std::get_if<int64_t>(&n)) return static_cast<double>(*i);
  return std::get<double>(n);
}

std::string JsonAsText(const JsonValue& v) {
  switch (JsonGetType(v)) {
    case kJsonEmpty:
    case kJsonError:
      return {};
    case kJsonString: {
      JsonPlain plain;
      JsonGetValue(v, plain);
      return std::get<std::string>(plain);
    }
    default:
      return JsonToText(v);
  }
}

int32_t JsonMemberInt(const JsonValue& v, std::string_view key) {
  return JsonAsInt(JsonGetMember(v, key));
}

int64_t JsonMemberInt64(const JsonValue& v, std::string_view key) {
  return JsonAsInt64(JsonGetMember(v, key));
}

double JsonMemberDouble(const JsonValue& v, std::string_view key) {
  return JsonAsDouble(JsonGetMember(v, key));
}

std::string JsonMemberText(const JsonValue& v, std::string_view key) {
  return JsonAsText(JsonGetMember(v, key));
}

}  // namespace protocol
