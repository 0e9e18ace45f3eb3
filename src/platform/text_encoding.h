#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Text is UTF-8 inside the program; files and byte counts that the game or its
// files define in GBK go through these.

// UTF-8 to GBK bytes; a character GBK lacks becomes '?'.
std::string Utf8ToGbk(std::string_view utf8);

// GBK (decoded as GB18030, so nothing is lost) to UTF-8; malformed bytes become U+FFFD.
std::string GbkToUtf8(std::string_view gbk);

// Number of bytes the text takes in GBK.
std::size_t GbkByteLength(std::string_view utf8);

}  // namespace platform
