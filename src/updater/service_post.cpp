#include "updater/service_post.h"

#include <QString>

#include "web/web_request.h"
#include "web/web_text.h"

namespace updater {

namespace {

std::string Post(const std::string& url, const std::string& body, int timeout_s) {
  const std::vector<uint8_t> answer =
      session::WebRequest(url, "POST", {}, body, timeout_s, {}, nullptr, false, kServiceReplyLimit);
  return session::Utf8ToAnsi(answer);
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

std::string PostToService(const std::string& payload, const ServiceSettings& settings) {
  const std::string body = "v=1.1&content=" + payload;
  std::string reply = Post(settings.primary, body, 10);
  for (size_t n = 0;;) {
    if (Contains(reply, settings.sentinel)) break;
    ++n;
    bool posted = false;
    if (n <= settings.fallbacks.size() && !settings.fallbacks[n - 1].empty() &&
        settings.fallbacks[n - 1] != settings.primary) {
      reply = Post(settings.fallbacks[n - 1], body, 8);
      posted = true;
    }
    if (!posted && n >= 5) break;
    if (QString::fromStdString(reply).contains(QStringLiteral("mysql"), Qt::CaseInsensitive)) {
      break;
    }
  }
  if (settings.sentinel.empty()) return reply;
  std::string out;
  out.reserve(reply.size());
  size_t from = 0;
  for (size_t at; (at = reply.find(settings.sentinel, from)) != std::string::npos;) {
    out.append(reply, from, at - from);
    from = at + settings.sentinel.size();
  }
  out.append(reply, from);
  return out;
}

}  // namespace updater
