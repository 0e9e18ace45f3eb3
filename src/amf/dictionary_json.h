#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "amf/dictionary_tree.h"
#include "amf/nesting.h"
#include "amf/variant.h"

namespace amf {

// Styles: 0 writes keys and texts unchanged; 1 escapes both with backslash escapes;
// 2 writes every character of a text as a "\u" escape and keys unchanged; 3 escapes
// keys that way too. A style outside 0 to 3 means 0. Nested trees and arrays take the
// style of the tree that holds them. A tree met again inside itself, or nested past the
// depth bound, is written null. A tree shared by several parents is written in full at
// each; a text that would pass the write budget (by default kMaxWriteValues values or
// kMaxWriteBytes bytes) is not made: the result is the empty text, for the caller to log.
std::string WriteDictionaryJson(const DictionaryTree& tree, int style = 0, WriteBudget budget = {});
std::string WriteJsonValue(const Variant& value, int style, WriteBudget budget = {});
std::string WriteJsonArray(const Variant& array, int style, WriteBudget budget = {});

// Backslash, double quote, "/", CR, LF, TAB, BS and FF; other characters stay as they are.
std::string EscapeJsonText(std::string_view text);
// Every UTF-16 unit of the text as "\u" and four upper-case hex digits, ASCII included;
// malformed UTF-8 becomes U+FFFD.
std::string EscapeJsonUnicode(std::string_view text);
// UTF-16 little-endian bytes to "\u" escapes; an odd count gets one zero byte first.
std::string Utf16ToJsonEscapes(std::span<const uint8_t> utf16le);

}  // namespace amf
