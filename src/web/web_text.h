#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace session {

// The text between the first `start` and the first `end` behind it (case-sensitive).
// An empty `start` takes the text before `end`, an empty `end` the text behind
// `start`; a marker that is missing gives "".
std::string CutBetween(std::string_view text, std::string_view start, std::string_view end);

// A fetched page as program text. Text is UTF-8 inside the program, so this keeps
// UTF-8: malformed sequences become U+FFFD and the text ends at the first zero.
std::string Utf8ToAnsi(std::span<const uint8_t> bytes);

}  // namespace session
