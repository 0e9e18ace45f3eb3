/*
 * Cuts the piece of a text that lies between two delimiters, counting positions from 1 and, when
 * asked, matching ASCII letters without regard to case. Positions are held in 64-bit signed
 * integers, so skips and adjustments may move them before the text or past its end; they are
 * clamped only just before the cut.
 */
#include "engine/text_between.h"

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// 0-based index of `needle` in `text` from `start`, or npos.
size_t Find(std::string_view text, std::string_view needle, size_t start, bool ignore_case) {
  // A start past the end finds nothing instead of reaching outside the text.
  if (start > text.size()) return std::string_view::npos;
  if (!ignore_case) return text.find(needle, start);
  // With an empty needle, std::search returns the start position, just as string_view::find does.
  const auto it =
      std::search(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), needle.begin(),
                  needle.end(), [](char a, char b) { return Lower(a) == Lower(b); });
  return it == text.end() ? std::string_view::npos : static_cast<size_t>(it - text.begin());
}

}  // namespace

std::string TextBetween(std::string_view text, int from, std::string_view start_delimiter,
                        int start_skip, std::string_view end_delimiter, int end_adjust,
                        bool ignore_case) {
  const int64_t size = static_cast<int64_t>(text.size());
  int64_t first = 1;  // 1-based
  if (!start_delimiter.empty()) {
    const int64_t search_from = std::max<int64_t>(from, 1) - 1;
    const size_t found =
        Find(text, start_delimiter, static_cast<size_t>(std::min(search_from, size)), ignore_case);
    if (found == std::string_view::npos) return {};
    // Example: in "a=[x]" the start "[" is found at index 2, giving position 3; a start_skip of 1
    // makes first 4.
    first = static_cast<int64_t>(found) + 1 + start_skip;
  }
  int64_t end = size + 1;  // 1-based, exclusive
  if (!end_delimiter.empty()) {
    const int64_t search_from = std::clamp<int64_t>(first - 1, 0, size);
    const size_t found = Find(text, end_delimiter, static_cast<size_t>(search_from), ignore_case);
    if (found == std::string_view::npos) return {};
    // Continuing the example, "]" at index 4 gives end 5 with end_adjust 0, so the cut is "x".
    end = static_cast<int64_t>(found) + 1 + end_adjust;
  }
  first = std::max<int64_t>(first, 1);
  end = std::min<int64_t>(end, size + 1);
  // Negative skips or adjustments can cross the two positions; that gives the empty text.
  if (end <= first) return {};
  return std::string(text.substr(static_cast<size_t>(first - 1), static_cast<size_t>(end - first)));
}

}  // namespace engine
