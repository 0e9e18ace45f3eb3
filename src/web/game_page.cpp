#include "web/game_page.h"

#include <algorithm>
#include <climits>
#include <string>

#include "web/percent_codec.h"

namespace session {

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Position of the first `needle` at or after `from`, ASCII letters compared without case.
std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from = 0) {
  if (from > text.size()) return std::string_view::npos;
  const auto it =
      std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), needle.begin(),
                  needle.end(), [](char a, char b) { return FoldAscii(a) == FoldAscii(b); });
  return it == text.end() && !needle.empty() ? std::string_view::npos
                                             : static_cast<std::size_t>(it - text.begin());
}

// The text behind the first `key` (searched from `from`) up to the next `end`; empty when
// either is missing.
std::string ValueBetween(std::string_view page, std::string_view key, std::string_view end = "&",
                         std::size_t from = 0) {
  const std::size_t at = FindNoCase(page, key, from);
  if (at == std::string_view::npos) return {};
  const std::size_t begin = at + key.size();
  const std::size_t stop = FindNoCase(page, end, begin);
  if (stop == std::string_view::npos) return {};
  return std::string(page.substr(begin, stop - begin));
}

std::string Trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return std::string(text.substr(first, last - first + 1));
}

// The leading decimal number (an optional sign, then digits), 0 when there is none; held to
// the range of the field.
int32_t LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The cookie's value: behind its name up to the next ";" or the end of the text.
std::string CookieValue(std::string_view cookies, std::string_view name) {
  const std::size_t at = FindNoCase(cookies, name);
  if (at == std::string_view::npos) return {};
  const std::string_view rest = cookies.substr(at + name.size());
  return std::string(rest.substr(0, rest.find(';')));
}

}  // namespace

void ReadAuthCookies(GameSession& session, std::string_view cookies) {
  AccountRecord& account = session.account;
  account.Cookies = std::string(cookies);
  account.Time = CookieValue(cookies, "_viz_auth_time_=");
  account.Code = CookieValue(cookies, "_viz_auth_code_=");
}

bool ParseGamePage(GameSession& session, std::string_view page) {
  ConnectionRecord& connection = session.connection;
  LoginParams& params = session.login_params;
  AccountRecord& account = session.account;

  connection.host = ValueBetween(page, "ip=");
  connection.port = LeadingNumber(ValueBetween(page, "port="));
  params.si = LeadingNumber(Trimmed(PercentDecode(ValueBetween(page, "&si="))));
  params.player_name = Trimmed(PercentDecode(ValueBetween(page, "&player_name=")));
  params.hash_code = ValueBetween(page, "&hash_code=");
  params.time = LeadingNumber(ValueBetween(page, "&time="));
  params.addicted = ValueBetween(page, "&addicted=");
  params.source = ValueBetween(page, "&source=");
  params.platform_regdate = LeadingNumber(ValueBetween(page, "&platform_regdate="));
  params.client = ValueBetween(page, "&client=");
  params.mix_id = ValueBetween(page, "&mix_id=");

  std::size_t swf = FindNoCase(page, "var swf =");
  if (swf == std::string_view::npos) swf = 0;
  params.ver = ValueBetween(page, "/viz/load/", "/", swf);

  params.ver2 = ValueBetween(page, "&game_version=");
  params.platform_sign = ValueBetween(page, "&platform_sign=");
  params.server_num = ValueBetween(page, "&server_num=");
  params.cdn = Trimmed(PercentDecode(ValueBetween(page, "&cdn=")));

  // Only a page that names its address replaces the stored one: without it a quick login and
  // every relogin would have nothing to fetch.
  std::string server_url = ValueBetween(page, "&server_uri=");
  if (!server_url.empty()) account.ServerURL = std::move(server_url);

  account.player_name = params.player_name;
  // Kept as the page gives it: only the definition loader makes a path of it, and it checks.
  account.server_name = params.platform_sign + "_S" + params.server_num;
  connection.server_name = account.server_name;

  return !connection.host.empty() && !params.player_name.empty();
}

}  // namespace session
