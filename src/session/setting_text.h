#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace session {

// Reading the values of the account's settings file.

// True exactly for "真"; "1", "true" and the rest read as false.
bool DecodeSettingBool(std::string_view text);

// The leading decimal integer after blanks, with an optional sign; 0 when there
// are no digits. Values beyond the type's range saturate.
int32_t DecodeSettingInt(std::string_view text);
int64_t DecodeSettingInt64(std::string_view text);

// "3,17," and "3,17" read as {3, 17}, "3,,17" as {3, 0, 17}, "" as {}.
std::vector<int32_t> DecodeSettingIntList(std::string_view text);

// Writing them: "真"/"假"; every element followed by ",", so {3, 17} is "3,17," and {} is "".
std::string EncodeSettingBool(bool value);
std::string EncodeSettingIntList(const std::vector<int32_t>& values);

}  // namespace session
