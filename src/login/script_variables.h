#pragma once

#include <string>
#include <string_view>

#include "session/game_session.h"

namespace login {

// Fills the account's values into a login script: [username:HTTPEncode], [username],
// [password:md5], [now], [now10], [password], [qu] and [qu:list] (the zone's id from
// serverlist.ini), in that order, any letter case. Empty, with an error logged, when the
// script names [qu:list] and the zone has no id there.
std::string ExpandScriptVariables(const session::GameSession& session, std::string_view script);

// The percent-encoding of [username:HTTPEncode], over the text's GBK bytes: letters, digits,
// the blank and control bytes other than TAB, LF and CR stay; other ASCII bytes become "%XX";
// a GBK character becomes the "%XX" of each of its UTF-8 bytes. Two hex digits always.
std::string HttpEncodeText(std::string_view text);
// The same over GBK bytes as they are (a lone lead byte at the end converts alone).
std::string HttpEncodeGbkBytes(std::string_view gbk);

// 32 lower-case hex digits of the MD5 of the text's GBK bytes.
std::string GbkMd5Hex(std::string_view text);

}  // namespace login
