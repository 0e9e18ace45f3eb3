#include "web/url_helpers.h"

#include <algorithm>
#include <cctype>

namespace session {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

std::string UrlHost(std::string_view url, bool keep_port) {
  constexpr std::string_view kScheme = "http://";
  const std::size_t scheme = url.find(kScheme);
  const std::size_t start = scheme == std::string_view::npos ? 0 : scheme + kScheme.size();
  std::string_view host = url.substr(start);
  host = host.substr(0, host.find('/'));
  if (!keep_port) host = host.substr(0, host.find(':'));
  return Lower(host);
}

std::string UrlPath(std::string_view url) {
  const std::string host = UrlHost(url);
  const std::size_t at = Lower(url).find(host);
  if (at == std::string::npos) return "/";
  const std::size_t slash = url.find('/', at);
  if (slash == std::string_view::npos) return "/";
  return std::string(url.substr(slash));
}

int UrlPort(std::string_view url) {
  const std::string host = UrlHost(url, true);
  const std::size_t colon = host.find(':');
  if (colon == std::string::npos) return 80;
  // Read like a number typed into a field: leading digits only, none gives 0.
  // Past five digits it is no port anyway; stopping there keeps the int whole.
  int port = 0;
  for (std::size_t i = colon + 1, digits = 0;
       i < host.size() && std::isdigit(static_cast<unsigned char>(host[i])) && digits < 6;
       ++i, ++digits) {
    port = port * 10 + (host[i] - '0');
  }
  return port;
}

}  // namespace session
