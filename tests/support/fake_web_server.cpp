/*
 * Serves scripted HTTP, or HTTPS when built with an identity, on a loopback port the system picks.
 * The Listener hands each accepted descriptor to OnIncoming, which wraps it in a plain or TLS
 * socket; Watch then routes its readyRead to OnData. OnData buffers bytes, cuts out each complete
 * request, records it, and picks a handler by full target, then by path. Respond writes the
 * answer, delaying or trickling it through program-clock timers that live until the double is
 * destroyed.
 */
#include "support/fake_web_server.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include "platform/services.h"

namespace testing_support {

namespace {

// Header names compare ASCII letters without regard to case; strings of different length never
// match.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return std::string(text);
}

// Statuses not listed get the placeholder phrase, so 500 becomes "HTTP/1.1 500 Status".
const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 404:
      return "Not Found";
    default:
      return "Status";
  }
}

void Write(QTcpSocket* socket, const std::string& bytes) {
  socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
  socket->flush();
}

// Parses the head of a request; false when it is not a request line and headers.
bool ParseHead(std::string_view head, WebRequestRecord& record) {
  // `head` stops before the blank line, so the last header runs to npos and the loop ends after
  // it.
  std::size_t end = head.find("\r\n");
  const std::string_view line = head.substr(0, end);
  const std::size_t first = line.find(' ');
  const std::size_t second = line.find(' ', first + 1);
  // A request line needs two spaces (method, target, version); the version is not kept.
  if (first == std::string_view::npos || second == std::string_view::npos) return false;
  record.method = std::string(line.substr(0, first));
  record.target = std::string(line.substr(first + 1, second - first - 1));
  while (end != std::string_view::npos) {
    const std::size_t start = end + 2;
    end = head.find("\r\n", start);
    const std::string_view field = head.substr(start, end - start);
    const std::size_t colon = field.find(':');
    // Lines without a colon are skipped. Names keep their case, values are trimmed, and repeats
    // stay in order for HeaderCount.
    if (colon == std::string_view::npos) continue;
    record.headers.emplace_back(std::string(field.substr(0, colon)), Trim(field.substr(colon + 1)));
  }
  return true;
}

}  // namespace

std::string WebRequestRecord::Header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (SameName(n, name)) return v;
  }
  return {};
}

int WebRequestRecord::HeaderCount(std::string_view name) const {
  return static_cast<int>(std::count_if(headers.begin(), headers.end(),
                                        [name](const auto& h) { return SameName(h.first, name); }));
}

// Runs openssl in a temporary directory that QTemporaryDir removes on return, after both PEM files
// are read into memory. It waits up to 30 s for the command.
std::optional<TlsIdentity> MakeSelfSignedIdentity() {
  const QString openssl = QStandardPaths::findExecutable("openssl");
  QTemporaryDir dir;
  if (openssl.isEmpty() || !dir.isValid()) return std::nullopt;
  const QString key_path = dir.filePath("key.pem");
  const QString cert_path = dir.filePath("cert.pem");
  QProcess process;
  // Both loopback addresses are in subjectAltName, so one identity serves a double on either host.
  // -nodes leaves the key unencrypted, so QSslKey reads it without a passphrase.
  process.start(openssl,
                {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                 "-nodes", "-keyout", key_path, "-out", cert_path, "-days", "2", "-subj",
                 "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,IP:127.0.0.2"});
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return std::nullopt;
  QFile cert_file(cert_path);
  QFile key_file(key_path);
  if (!cert_file.open(QIODevice::ReadOnly) || !key_file.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  TlsIdentity identity{QSslCertificate(cert_file.readAll(), QSsl::Pem),
                       QSslKey(key_file.readAll(), QSsl::Ec, QSsl::Pem)};
  if (identity.certificate.isNull() || identity.key.isNull()) return std::nullopt;
  return identity;
}

// Hands each accepted descriptor to the double, which wraps it in TLS when asked.
class FakeWebServer::Listener final : public QTcpServer {
 public:
  explicit Listener(FakeWebServer& owner) : owner_(owner) {}

 protected:
  // Overriding this keeps QTcpServer from making its own socket, so the double can put a
  // QSslSocket on the raw descriptor.
  void incomingConnection(qintptr descriptor) override { owner_.OnIncoming(descriptor); }

 private:
  FakeWebServer& owner_;
};

FakeWebServer::FakeWebServer() : FakeWebServer(std::string("127.0.0.1")) {}

FakeWebServer::FakeWebServer(std::string host)
    : host_(std::move(host)), listener_(std::make_unique<Listener>(*this)) {
  // Port 0 lets the system choose a free port, which port() and Url read back.
  listener_->listen(QHostAddress(QString::fromStdString(host_)), 0);
}

FakeWebServer::FakeWebServer(TlsIdentity identity, std::string host)
    : host_(std::move(host)),
      identity_(std::move(identity)),
      listener_(std::make_unique<Listener>(*this)) {
  listener_->listen(QHostAddress(QString::fromStdString(host_)), 0);
}

// Signals are cut before abort so OnData cannot run during destruction. The sockets are deleted as
// children of this object.
FakeWebServer::~FakeWebServer() {
  listener_->close();
  for (QTcpSocket* s : sockets_) {
    QObject::disconnect(s, nullptr, this, nullptr);
    s->abort();
  }
}

int FakeWebServer::port() const { return listener_->serverPort(); }

std::string FakeWebServer::Url(std::string_view target) const {
  return std::string(identity_ ? "https" : "http") + "://" + host_ + ":" + std::to_string(port()) +
         std::string(target);
}

void FakeWebServer::On(const std::string& path, Handler handler) {
  handlers_[path] = std::move(handler);
}

void FakeWebServer::Serve(const std::string& path, WebAnswer answer) {
  On(path, [answer = std::move(answer)](const WebRequestRecord&) { return answer; });
}

void FakeWebServer::Redirect(const std::string& path, int status, const std::string& location,
                             WebHeaders headers) {
  headers.emplace_back("Location", location);
  Serve(path, WebAnswer{status, std::move(headers), "moved"});
}

std::vector<WebRequestRecord> FakeWebServer::RequestsTo(const std::string& path) const {
  std::vector<WebRequestRecord> found;
  std::copy_if(requests_.begin(), requests_.end(), std::back_inserter(found),
               [&path](const WebRequestRecord& r) { return r.Path() == path; });
  return found;
}

void FakeWebServer::OnIncoming(qintptr descriptor) {
  if (!identity_) {
    auto* socket = new QTcpSocket(this);
    socket->setSocketDescriptor(descriptor);
    Watch(socket);
    return;
  }
  auto* socket = new QSslSocket(this);
  socket->setSocketDescriptor(descriptor);
  // The certificate and key must be set before startServerEncryption. VerifyNone asks no
  // certificate of the client.
  socket->setLocalCertificate(identity_->certificate);
  socket->setPrivateKey(identity_->key);
  socket->setPeerVerifyMode(QSslSocket::VerifyNone);
  // Watch runs before the handshake starts, so readyRead, which delivers decrypted bytes, is
  // already connected.
  Watch(socket);
  socket->startServerEncryption();
}

void FakeWebServer::Watch(QTcpSocket* socket) {
  sockets_.push_back(socket);
  QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnData(socket); });
}

void FakeWebServer::OnData(QTcpSocket* socket) {
  // One buffer per socket keeps bytes across readyRead calls, since a request may come in pieces
  // or several may come together.
  std::string& buffer = buffers_[socket];
  const QByteArray bytes = socket->readAll();
  buffer.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  for (;;) {
    // Not HTTP (a TLS hello, say): hang up at once, as a web server would.
    if (!buffer.empty() && !std::isalpha(static_cast<unsigned char>(buffer[0]))) {
      socket->abort();
      return;
    }
    const std::size_t head_end = buffer.find("\r\n\r\n");
    if (head_end == std::string::npos) return;
    WebRequestRecord record;
    if (!ParseHead(std::string_view(buffer).substr(0, head_end), record)) {
      socket->abort();
      return;
    }
    // A missing Content-Length reads as "", which atoll turns into 0, giving an empty body.
    const std::size_t length =
        static_cast<std::size_t>(std::atoll(record.Header("Content-Length").c_str()));
    // Waits for the whole body. For example, head_end 40 and length 10 need 54 bytes buffered: 40
    // of head, 4 of blank line and 10 of body.
    if (buffer.size() < head_end + 4 + length) return;
    record.body = buffer.substr(head_end + 4, length);
    buffer.erase(0, head_end + 4 + length);
    requests_.push_back(record);

    // A handler registered with a query, such as "/enter?zone=3", wins over one for the bare path.
    auto handler = handlers_.find(record.target);
    if (handler == handlers_.end()) handler = handlers_.find(record.Path());
    Respond(socket, handler == handlers_.end() ? WebAnswer{404, {}, "no such page"}
                                               : handler->second(record));
  }
}

void FakeWebServer::Respond(QTcpSocket* socket, const WebAnswer& answer) {
  // Nothing is written, and the socket stays open until the client or the destructor closes it.
  if (answer.hold == WebAnswer::Hold::kSilent) return;
  if (answer.delay_ms > 0) {
    WebAnswer now = answer;
    now.delay_ms = 0;
    // The copy carries delay 0, so the timed call answers instead of scheduling again.
    After(answer.delay_ms, [this, socket, now] { Respond(socket, now); });
    return;
  }
  std::string head =
      "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) + "\r\n";
  for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
  if (answer.hold == WebAnswer::Hold::kTrickle) {
    Write(socket, head + "Content-Length: 1000000\r\n\r\n");
    TrickleLater(socket);
    return;
  }
  // Without a length, the client can find the end of the body only when the connection closes.
  if (!answer.without_length)
    head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  Write(socket, head + answer.body);
  socket->disconnectFromHost();
}

void FakeWebServer::TrickleLater(QTcpSocket* socket) {
  // The timer repeats every 200 ms for the double's lifetime; the state check stops writes once
  // the client has gone.
  auto timer = std::make_unique<platform::ProgramTimer>(platform::CurrentClock(), [socket] {
    if (socket->state() == QAbstractSocket::ConnectedState) Write(socket, "x");
  });
  timer->Start(200);
  timers_.push_back(std::move(timer));
}

void FakeWebServer::After(int ms, std::function<void()> action) {
  // The callback must stop its own timer, but that timer does not exist when the callback is
  // built, so a shared slot is filled in afterwards.
  auto self = std::make_shared<platform::ProgramTimer*>(nullptr);
  auto timer = std::make_unique<platform::ProgramTimer>(platform::CurrentClock(),
                                                        [self, action = std::move(action)] {
                                                          (*self)->Stop();  // a one-shot
                                                          action();
                                                        });
  *self = timer.get();
  timer->Start(ms);
  timers_.push_back(std::move(timer));
}

// Virtual time advances first, then the observer sees the step, then a 50 µs real pause lets Qt's
// network thread catch up. When `paced` returns false, only the pause is skipped.
void PacedClock::Sleep(int ms) {
  inner_.Sleep(ms);
  if (after_sleep_) after_sleep_(ms);
  if (!paced_ || paced_()) std::this_thread::sleep_for(std::chrono::microseconds(50));
}

}  // namespace testing_support
