/*
 * Reads the cookies for an address's host from the program's shared cookie jar, as the whole
 * "name=value" text or as one named value.
 */
#include "login/stored_cookie.h"

#include <QNetworkCookie>

#include "login/script_text.h"
#include "web/cookie_jar.h"
#include "web/url_helpers.h"

namespace login {

std::string GetStoredCookie(std::string_view address, std::string_view name,
                            std::size_t buffer_size) {
  const std::string host = session::UrlHost(address);
  if (host.empty()) return {};
  std::string text;
  for (const QNetworkCookie& cookie : session::ProgramCookieJar().CookiesForHost(host)) {
    if (!text.empty()) text += "; ";
    text += cookie.name().toStdString() + "=" + cookie.value().toStdString();
    // Past the buffer the store's answer fails as a whole.
    if (text.size() + 1 > buffer_size) return {};
  }
  if (text.empty() || name.empty()) return text;
  const std::size_t at = FindNoCase(text, name);
  if (at == std::string::npos) return {};
  // The character after the name is skipped as its '='. Example: with "a=1; sid=xyz" and name
  // "sid", at is 5, begin is 9 and no ';' follows, so the result is "xyz". The name may match
  // anywhere in the text.
  const std::size_t begin = at + name.size() + 1;
  if (begin > text.size()) return {};
  const std::size_t end = text.find(';', at);
  if (end == std::string::npos) return text.substr(begin);
  return end > begin ? text.substr(begin, end - begin) : std::string();
}

}  // namespace login
