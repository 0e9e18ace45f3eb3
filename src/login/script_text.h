#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace login {

// 0-based position of `needle` in `text` from `start`, ASCII letters compared without
// regard to case; npos when missing. An empty needle is never found.
std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t start = 0);
bool ContainsNoCase(std::string_view text, std::string_view needle);

// Replaces every occurrence of `name` (any ASCII letter case) by `value`, left to right,
// never rescanning an inserted value. False, with `text` unchanged, when the result would
// pass `max_bytes`: a script's values come from outside and must not grow without end.
bool ReplaceAllNoCase(std::string& text, std::string_view name, std::string_view value,
                      std::size_t max_bytes = std::string::npos);

// The pieces between every `separator` (case-sensitive), empty ones included.
std::vector<std::string> SplitAll(std::string_view text, std::string_view separator);

}  // namespace login
