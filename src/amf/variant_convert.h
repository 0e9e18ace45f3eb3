#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "amf/variant.h"
#include "platform/date_time.h"

namespace amf {

// Conversions of a value to a plain type. An empty value gives the empty text, 0, false,
// the zero date or no bytes; so does a kind that has no sensible conversion (an object,
// an error, an array where a single value is asked for).
std::string ToText(const Variant& value);
double ToNumber(const Variant& value);
bool ToBool(const Variant& value);
platform::DateTime ToDate(const Variant& value);
// Arrays give one byte per element (its number truncated, low 8 bits); a text its bytes.
std::vector<uint8_t> ToBytes(const Variant& value);

// "2015年2月27日8时30分": the date, then only as much of the time as is not zero.
std::string DateText(const platform::DateTime& t);

// A decimal number filling the whole text (blanks around it allowed); else 0 and *ok false.
double ParseNumberText(std::string_view text, bool* ok = nullptr);

// Truncated toward zero; NaN gives 0 and values beyond the range give its ends.
int32_t TruncToInt32(double value);
int64_t TruncToInt64(double value);

}  // namespace amf
