#pragma once

#include <string>
#include <string_view>

namespace session {

// Scrambles a secret before it is stored in a file (cookies, web passwords). Works on the
// text's GBK bytes (a character GBK lacks is stored as '?'): each byte becomes two ASCII
// letters or digits with a random value mixed in, so the same text rarely gives the same
// output. The output never holds ",", CR, LF or anything else an INI value cannot hold.
std::string ScrambleText(std::string_view text);

// The text that ScrambleText scrambled; empty for anything ScrambleText cannot have made.
std::string UnscrambleText(std::string_view scrambled);

}  // namespace session
