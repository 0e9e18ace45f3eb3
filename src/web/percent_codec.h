#pragma once

#include <string>
#include <string_view>

namespace session {

// Every GBK byte of the text that is not an ASCII letter or digit becomes "%" and two
// upper-case hex digits: a blank is "%20", never "+". GBK because the names built from it
// (the settings file of a nickname) are those the game's tools have always written.
std::string PercentEncode(std::string_view text);

// "%XX" to bytes ("+" stays "+"), then those bytes taken as UTF-8 exactly as a fetched page is
// (Utf8ToAnsi). A "%" without two hex digits behind it is kept as it is.
std::string PercentDecode(std::string_view text);

}  // namespace session
