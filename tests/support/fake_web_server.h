#pragma once

#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"

namespace testing_support {

using WebHeaders = std::vector<std::pair<std::string, std::string>>;

// What the web double answers to one request.
struct WebAnswer {
  enum class Hold {
    kNone,     // answer at once
    kSilent,   // never answer, keep the connection open
    kTrickle,  // send the status and headers, then one body byte every 200 ms, never finishing
  };

  int status = 200;
  WebHeaders headers;  // sent in order; a name may repeat (Set-Cookie)
  std::string body;
  Hold hold = Hold::kNone;
  int delay_ms = 0;             // answer this much later on the program clock
  bool without_length = false;  // no Content-Length: the body ends when the connection closes
};

// A request as the web double received it.
struct WebRequestRecord {
  std::string method;
  std::string target;  // path and query, as on the request line
  WebHeaders headers;
  std::string body;

  // The first header of that name (any letter case); "" when missing.
  std::string Header(std::string_view name) const;
  int HeaderCount(std::string_view name) const;
  std::string Cookie() const { return Header("Cookie"); }
  std::string Path() const { return target.substr(0, target.find('?')); }
};

// A certificate with its key, for the double's HTTPS side.
struct TlsIdentity {
  QSslCertificate certificate;
  QSslKey key;
};

// A self-signed certificate for 127.0.0.1 and 127.0.0.2, made by the openssl command;
// nothing when that command is missing or fails.
std::optional<TlsIdentity> MakeSelfSignedIdentity();

// The web, played in-process on 127.0.0.1 (or another loopback address, to play a second
// host): scripted answers per path, redirects, silence, and a record of every request.
// HTTPS when built with an identity.
class FakeWebServer final : public QObject {
 public:
  FakeWebServer();
  explicit FakeWebServer(std::string host);
  explicit FakeWebServer(TlsIdentity identity, std::string host = "127.0.0.1");
  ~FakeWebServer() override;

  int port() const;
  // "http://<host>:<port>" (or https) followed by `target`.
  std::string Url(std::string_view target = "/") const;

  // A path is matched with its query first, then without it. Unscripted paths get 404.
  using Handler = std::function<WebAnswer(const WebRequestRecord&)>;
  void On(const std::string& path, Handler handler);
  void Serve(const std::string& path, WebAnswer answer);
  void Serve(const std::string& path, std::string body) {
    Serve(path, WebAnswer{200, {}, std::move(body)});
  }
  void Redirect(const std::string& path, int status, const std::string& location,
                WebHeaders headers = {});
  void NeverAnswer(const std::string& path) {
    Serve(path, WebAnswer{200, {}, {}, WebAnswer::Hold::kSilent});
  }

  const std::vector<WebRequestRecord>& requests() const { return requests_; }
  std::vector<WebRequestRecord> RequestsTo(const std::string& path) const;

 private:
  class Listener;

  void OnIncoming(qintptr descriptor);
  void Watch(QTcpSocket* socket);
  void OnData(QTcpSocket* socket);
  void Respond(QTcpSocket* socket, const WebAnswer& answer);
  void TrickleLater(QTcpSocket* socket);
  void After(int ms, std::function<void()> action);

  std::string host_;
  std::optional<TlsIdentity> identity_;
  std::unique_ptr<Listener> listener_;
  std::vector<QTcpSocket*> sockets_;  // children of this object
  std::map<QTcpSocket*, std::string> buffers_;
  std::map<std::string, Handler> handlers_;
  std::vector<WebRequestRecord> requests_;
  std::vector<std::unique_ptr<platform::ProgramTimer>> timers_;
};

// The test's virtual clock, with a pause of a few real microseconds per step:
// Qt runs HTTP on a thread of its own, which must keep pace with virtual time that
// would otherwise race ahead while a request is on the wire. `after_sleep` sees every
// step; `paced` picks the steps that pause (all when not given).
class PacedClock final : public platform::Clock {
 public:
  explicit PacedClock(platform::Clock& inner, std::function<void(int ms)> after_sleep = {},
                      std::function<bool()> paced = {})
      : inner_(inner), after_sleep_(std::move(after_sleep)), paced_(std::move(paced)) {}
  int64_t UnixMilliseconds() const override { return inner_.UnixMilliseconds(); }
  int64_t MonotonicMs() const override { return inner_.MonotonicMs(); }
  platform::DateTime LocalNow() const override { return inner_.LocalNow(); }
  void Sleep(int ms) override;
  std::unique_ptr<platform::TimerBackend> CreateTimer(std::function<void()> on_tick) override {
    return inner_.CreateTimer(std::move(on_tick));
  }

 private:
  platform::Clock& inner_;
  std::function<void(int ms)> after_sleep_;
  std::function<bool()> paced_;
};

}  // namespace testing_support
