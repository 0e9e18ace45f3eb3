#pragma once

#include <string>
#include <string_view>

namespace engine {

// The part of `text` between two delimiters. Positions count bytes from 1; `from`
// below 1 counts as 1. The result starts at the start delimiter's position (found
// from `from`) plus `start_skip`, or at 1 without a start delimiter; it ends just
// before the end delimiter's position (found from the result's start) plus
// `end_adjust`, or at the end of the text without one. An empty delimiter is not
// given; a given one that is missing gives the empty text. Letter case (ASCII) is
// ignored unless `ignore_case` is false.
std::string TextBetween(std::string_view text, int from, std::string_view start_delimiter,
                        int start_skip, std::string_view end_delimiter, int end_adjust,
                        bool ignore_case = true);

}  // namespace engine
