/*
 * Search, replace and split helpers for login scripts; only ASCII letters are folded, other bytes
 * compare exactly.
 */
#include "login/script_text.h"

#include <algorithm>

namespace login {

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t start) {
  // A start equal to the size searches an empty range and also yields npos.
  if (needle.empty() || start > text.size()) return std::string_view::npos;
  const auto it =
      std::search(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), needle.begin(),
                  needle.end(), [](char a, char b) { return Lower(a) == Lower(b); });
  return it == text.end() ? std::string_view::npos : static_cast<std::size_t>(it - text.begin());
}

bool ContainsNoCase(std::string_view text, std::string_view needle) {
  return FindNoCase(text, needle) != std::string_view::npos;
}

bool ReplaceAllNoCase(std::string& text, std::string_view name, std::string_view value,
                      std::size_t max_bytes) {
  std::size_t found = FindNoCase(text, name);
  if (found == std::string_view::npos) return true;
  std::string out;
  std::size_t from = 0;
  while (found != std::string_view::npos) {
    // The scan resumes after each match in the original text, so an inserted value is never
    // searched; "[a]x[A]" with name "[a]" and value "1" gives "1x1".
    out.append(text, from, found - from);
    out.append(value);
    // The bound is checked as soon as each value is added, and text is assigned only at the end,
    // so a failure leaves it as it was.
    if (out.size() > max_bytes) return false;
    from = found + name.size();
    found = FindNoCase(text, name, from);
  }
  out.append(text, from, std::string::npos);
  if (out.size() > max_bytes) return false;
  text = std::move(out);
  return true;
}

std::vector<std::string> SplitAll(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  // Example: "a;;b;" split at ";" gives "a", "", "b", ""; the result always holds at least one
  // piece.
  if (separator.empty()) return {std::string(text)};
  std::size_t from = 0;
  for (std::size_t at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, from)) {
    pieces.emplace_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  pieces.emplace_back(text.substr(from));
  return pieces;
}

}  // namespace login
