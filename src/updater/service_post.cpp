/*
 * Sends a request payload to the update service, trying fallback addresses while no reply is
 * recognised as the service's own. Post wraps one HTTP POST. MeantAsAnswer judges a reply by the
 * sentinel when one is set, and otherwise by status and content. PostToService loops over the
 * fallbacks and strips the sentinel from the reply it returns.
 */
#include "updater/service_post.h"

#include <QString>

#include "protocol/json_value.h"
#include "updater/service_reply.h"
#include "web/web_request.h"
#include "web/web_text.h"

namespace updater {

namespace {

struct Reply {
  std::string text;
  int status = 0;  // 0: no HTTP answer at all
};

Reply Post(const std::string& url, const std::string& body, int timeout_s) {
  Reply reply;
  const std::vector<uint8_t> answer = session::WebRequest(
      url, "POST", {}, body, timeout_s, {}, nullptr, false, kServiceReplyLimit, &reply.status);
  reply.text = session::Utf8ToAnsi(answer);
  return reply;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Without a sentinel an error page or a stranger's answer would end the search at the first
// address: then only what the service itself can have said counts.
bool MeantAsAnswer(const Reply& reply, const ServiceSettings& settings) {
  if (!settings.sentinel.empty()) return Contains(reply.text, settings.sentinel);
  if (reply.status < 200 || reply.status > 299) return false;
  if (reply.text.starts_with("err:code")) return true;
  protocol::JsonValue answer;
  return DecodeServiceReply(reply.text, settings, answer);
}

}  // namespace

std::string PostToService(const std::string& payload, const ServiceSettings& settings) {
  const std::string body = "v=1.1&content=" + payload;
  Reply reply = Post(settings.primary, body, 10);
  // n counts rounds. A fallback that is empty or equal to the primary is skipped without a post.
  // With two rejected fallbacks, rounds 1 and 2 post, rounds 3 and 4 post nothing, and round 5
  // ends the loop.
  for (size_t n = 0;;) {
    if (MeantAsAnswer(reply, settings)) break;
    ++n;
    bool posted = false;
    if (n <= settings.fallbacks.size() && !settings.fallbacks[n - 1].empty() &&
        settings.fallbacks[n - 1] != settings.primary) {
      reply = Post(settings.fallbacks[n - 1], body, 8);
      posted = true;
    }
    if (!posted && n >= 5) break;
    // Checked on the latest reply even in a round that posted nothing; "MySQL" or "MYSQL" also
    // ends the search.
    if (QString::fromStdString(reply.text).contains(QStringLiteral("mysql"), Qt::CaseInsensitive)) {
      break;
    }
  }
  if (settings.sentinel.empty()) return reply.text;
  std::string out;
  out.reserve(reply.text.size());
  size_t from = 0;
  // Every occurrence is removed, scanning left to right; with sentinel "##", the reply "##ok##"
  // gives "ok".
  for (size_t at; (at = reply.text.find(settings.sentinel, from)) != std::string::npos;) {
    out.append(reply.text, from, at - from);
    from = at + settings.sentinel.size();
  }
  out.append(reply.text, from);
  return out;
}

}  // namespace updater
