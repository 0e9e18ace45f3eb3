/*
 * Plays a game server over local TCP for tests. OnConnection keeps accepted sockets in sockets_ in
 * arrival order, and OnData cuts each socket's bytes into frames. Decode turns every request in a
 * frame into a ReceivedRequest, then runs the scripts registered with On for its key. When no
 * script matches, AnswerRandomly or NeutralFrame may answer instead, and silent mode answers
 * nothing. Outgoing frames are built by EncodeFrame from the shared protocol definitions. Delayed
 * sends run through After on the program's clock, and OnData prunes its fired one-shot timers. A
 * second listener, opened on demand, serves a policy document.
 */
#include "support/fake_game_server.h"

#include <QMetaObject>
#include <algorithm>

#include "platform/services.h"
#include "protocol/byte_stream.h"
#include "protocol/codec.h"
#include "protocol/frames.h"
#include "protocol/protocol_lookup.h"

namespace testing_support {

using protocol::ByteStream;

// Port 0 lets the system choose a free port, which port() reports and tests connect to.
FakeGameServer::FakeGameServer(const protocol::ProtocolDefinitions& defs) : defs_(defs) {
  server_.listen(QHostAddress::LocalHost, 0);
  QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { OnConnection(); });
}

// Sockets are children of server_, which is destroyed after this body runs. Cutting their
// connections to this object keeps their disconnected or destroyed signals from reaching lambdas
// of a half-destroyed server.
FakeGameServer::~FakeGameServer() {
  for (QTcpSocket* s : sockets_) {
    if (s) QObject::disconnect(s, nullptr, this, nullptr);
  }
}

int FakeGameServer::port() const { return server_.serverPort(); }

// Counts only held sockets still in ConnectedState. Closed ones are null or in another state, so
// the count can fall as well as rise.
int FakeGameServer::clients() const {
  return static_cast<int>(std::count_if(sockets_.begin(), sockets_.end(), [](QTcpSocket* s) {
    return s && s->state() == QAbstractSocket::ConnectedState;
  }));
}

// Unlike clients(), this also counts a socket that is held but no longer connected, until Drop's
// deferred deletion clears its slot.
int FakeGameServer::sockets_held() const {
  return static_cast<int>(
      std::count_if(sockets_.begin(), sockets_.end(), [](QTcpSocket* s) { return s != nullptr; }));
}

std::vector<std::string> FakeGameServer::RequestKeys() const {
  std::vector<std::string> keys;
  for (const auto& r : requests_) keys.push_back(r.Key());
  return keys;
}

namespace {

// Splits "Module.Action" at its first dot.
std::pair<std::string, std::string> SplitKey(const std::string& module_action) {
  // Without a dot the whole text is the module and the action is empty: "Login" gives {"Login",
  // ""}, and "A.B.C" gives {"A", "B.C"}.
  const size_t dot = module_action.find('.');
  return {module_action.substr(0, dot),
          dot == std::string::npos ? "" : module_action.substr(dot + 1)};
}

protocol::JsonValue EmptyOf(const char* text) {
  protocol::JsonValue v;
  protocol::JsonParse(v, text);
  return v;
}

// A record of the shape `fields` describes with every value neutral; nested records only
// occur inside arrays, which stay empty.
protocol::JsonValue NeutralRecord(const protocol::JsonValue& fields) {
  // Each member of `fields` maps a name to a description. A text names a scalar type, an array
  // stands for a list of records, and anything else is checked for an "arr" member.
  protocol::JsonValue record = EmptyOf("{}");
  for (const std::string& name : protocol::JsonMemberNames(fields)) {
    const protocol::JsonValue description = protocol::JsonGetMember(fields, name);
    switch (protocol::JsonGetType(description)) {
      case protocol::kJsonString: {
        const std::string type = protocol::JsonAsText(description);
        if (type == "UTF" || type == "String") {
          protocol::JsonSetMember(record, name, std::string_view());
        } else if (type == "Bool") {
          protocol::JsonSetMember(record, name, false);
        } else {
          // Every scalar type other than the text and boolean names is written as an int32 zero.
          protocol::JsonSetMember(record, name, int32_t{0});
        }
        break;
      }
      case protocol::kJsonArray:  // a list of records
        protocol::JsonSetMember(record, name, EmptyOf("[]"));
        break;
      default:  // an array by count, or a record the codec passes over
        protocol::JsonSetMember(
            record, name,
            protocol::JsonHasMember(description, "arr") != 0 ? EmptyOf("[]") : EmptyOf("{}"));
        break;
    }
  }
  return record;
}

}  // namespace

std::vector<uint8_t> FakeGameServer::EncodeFrame(const std::string& module,
                                                 const std::string& action,
                                                 const protocol::JsonValue& params) const {
  // The body is the module id byte, the action id byte, then the fields as the answer definition
  // orders them, all little-endian.
  ByteStream body;
  body.endian(ByteStream::kLittleEndian);
  body.writeByte(protocol::ModuleId(defs_, module));
  body.writeByte(protocol::ActionId(defs_, module, action));
  protocol::EncodeFields(body, params, protocol::AnswerFields(defs_, module, action));
  ByteStream frame;
  frame.endian(ByteStream::kLittleEndian);
  // The length prefix counts only the body: two id bytes and six bytes of fields give a prefix of
  // 8 and a frame of 12 bytes.
  frame.writeInt(body.length());
  frame.writeBytes(body.getData());
  return frame.getData();
}

std::vector<uint8_t> FakeGameServer::Frame(const std::string& module_action,
                                           const std::string& fields) const {
  const auto [module, action] = SplitKey(module_action);
  std::string text = fields;
  // Every single quote becomes a double quote, including one inside a value, so "{'id':3}" parses
  // as {"id":3}.
  std::replace(text.begin(), text.end(), '\'', '"');
  protocol::JsonValue params;
  protocol::JsonParse(params, text);
  return EncodeFrame(module, action, params);
}

std::vector<uint8_t> FakeGameServer::NeutralFrame(const std::string& module_action) const {
  const auto [module, action] = SplitKey(module_action);
  // An empty vector means no answer is known, and Decode then sends nothing.
  if (module.empty() || action.empty() || !protocol::HasAnswerFields(defs_, module, action)) {
    return {};
  }
  return EncodeFrame(module, action, NeutralRecord(protocol::AnswerFields(defs_, module, action)));
}

std::vector<uint8_t> FakeGameServer::CompressedFrame(const std::string& module_action,
                                                     const std::string& fields) const {
  std::vector<uint8_t> plain = Frame(module_action, fields);
  ByteStream body;
  // Skips the 4-byte length prefix that Frame wrote, compresses only the body, and prefixes the
  // compressed length instead.
  body.setData(std::vector<uint8_t>(plain.begin() + 4, plain.end()));
  body.compress();
  ByteStream frame;
  frame.endian(ByteStream::kLittleEndian);
  frame.writeInt(body.length());
  frame.writeBytes(body.getData());
  return frame.getData();
}

void FakeGameServer::On(const std::string& request_key, Script script) {
  // The multimap keeps every script for one key, in the order they were added.
  scripts_.emplace(request_key, std::move(script));
}

void FakeGameServer::Answer(const std::string& request_key, const std::string& answer_key,
                            const std::string& fields) {
  // Push sends to every connected client, not only the one that asked; Reply is the per-connection
  // form.
  On(request_key, [answer_key, fields](FakeGameServer& server, const ReceivedRequest&) {
    server.Push(answer_key, fields);
  });
}

void FakeGameServer::Send(const std::vector<uint8_t>& bytes, Split split) {
  // The bytes are moved into shared storage so the chain of timers can outlive the caller's
  // vector.
  if (split == Split::kSingleBytes) {
    SendBytesOneByOne(std::make_shared<std::vector<uint8_t>>(bytes), 0);
    return;
  }
  for (QTcpSocket* s : sockets_) {
    // Null slots and sockets no longer connected are skipped, so a send reaches only live clients.
    if (!s || s->state() != QAbstractSocket::ConnectedState) continue;
    s->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    s->flush();
  }
}

void FakeGameServer::SendToClient(size_t index, const std::vector<uint8_t>& bytes) {
  // An out-of-range index, or a slot that Drop has cleared, is ignored silently.
  if (index >= sockets_.size() || !sockets_[index]) return;
  QTcpSocket* s = sockets_[index];
  s->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  s->flush();
}

void FakeGameServer::SendBytesOneByOne(std::shared_ptr<std::vector<uint8_t>> bytes, size_t next) {
  // Each step sends one byte to every connected client and schedules the next step on the
  // program's clock. The chain ends after the last byte.
  if (next >= bytes->size()) return;
  Send({(*bytes)[next]});
  // Far enough apart that the client sees one data event per byte.
  After(20, [this, bytes, next] { SendBytesOneByOne(bytes, next + 1); });
}

void FakeGameServer::After(int ms, std::function<void()> action) {
  // The callback must stop its own timer, but the timer does not exist until the callback is
  // built, so the shared slot is filled right after construction. Timers stay in timers_ until
  // OnData erases the inactive ones.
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

void FakeGameServer::SendLater(int ms, std::vector<uint8_t> bytes) {
  After(ms, [this, data = std::move(bytes)] { Send(data); });
}

void FakeGameServer::SendToClientLater(int ms, size_t index, std::vector<uint8_t> bytes) {
  After(ms, [this, index, data = std::move(bytes)] { SendToClient(index, data); });
}

void FakeGameServer::Push(const std::string& module_action, const std::string& fields) {
  Send(Frame(module_action, fields));
}

void FakeGameServer::AnswerUnscriptedRandomly(uint64_t seed) {
  random_ = std::make_unique<RandomAnswers>(defs_, seed);
}

void FakeGameServer::AnswerRandomly(const ReceivedRequest& request) {
  // Decode calls this only when random_ is set, so AnswerUnscriptedRandomly must have run first.
  RandomAnswers& random = *random_;
  Draws& d = random.draws();
  const size_t client = request.client;
  // Draws a frame for `key`, filling the caller's RandomBody when one is given and a throwaway one
  // otherwise. It then adds that body's member count and largest count to the server's totals.
  const auto drawn = [this, &random](const std::string& key, RandomBody* body) {
    RandomBody own;
    std::vector<uint8_t> frame = random.Frame(key, body ? body : &own);
    random_members_ += (body ? body : &own)->members;
    largest_count_ = std::max(largest_count_, (body ? body : &own)->largest_count);
    return frame;
  };
  // `answer_of`: the request a late answer answers; else the frame is a notification.
  const auto later = [this, client](int ms, std::vector<uint8_t> frame, std::string answer_of,
                                    std::string module = {}) {
    // The frame goes out only if, when the timer fires, the client's slot still holds a connected
    // socket. A late answer stamps late_answers_ with its send time; a notification counts toward
    // its module's pushes.
    After(ms, [this, client, frame = std::move(frame), answer_of = std::move(answer_of),
               module = std::move(module)] {
      if (client < sockets_.size() && sockets_[client] &&
          sockets_[client]->state() == QAbstractSocket::ConnectedState) {
        SendToClient(client, frame);
        if (!answer_of.empty()) {
          late_answers_[{client, answer_of}] = platform::CurrentClock().MonotonicMs();
        } else {
          CountPush(module);
        }
      }
    });
  };
  // Picks a notification key and pairs it with its module, the text before the first dot.
  const auto notification = [&random] {
    const std::string key = random.PickNotification();
    return std::pair{key, key.substr(0, key.find('.'))};
  };
  // A late answer that came during the previous same request's wait ended that wait. While
  // the loop plays, virtual time runs ahead of the socket: one sent up to a second before
  // that request was decoded may still have reached the program inside its wait.
  constexpr int64_t kInFlightMs = 1000;
  // Example: the previous same request from this client was decoded at 10000 ms. A late answer
  // sent at 9500 ms or later marks that request answered, while one sent at 8500 ms leaves it
  // unanswered.
  const std::pair<size_t, std::string> key{client, request.Key()};
  if (const auto last = last_request_.find(key); last != last_request_.end()) {
    const auto late = late_answers_.find(key);
    if (last->second < requests_.size() && late != late_answers_.end() &&
        late->second >= requests_[last->second].at_ms - kInFlightMs) {
      requests_[last->second].unanswered = false;
    }
  }
  // Decode pushed this request just before calling, so the last index is its own.
  last_request_[key] = requests_.size() - 1;
  // Before the answer: it arrives inside the request's wait.
  if (d.Chance(1, 10)) {
    const auto [key, module] = notification();
    SendToClient(client, drawn(key, nullptr));
    CountPush(module);
  }
  // The flag is set first and cleared only by an answer sent right away. A late answer is credited
  // by the check above when the next same request arrives.
  requests_.back().unanswered = true;
  if (!random.LeaveUnanswered()) {
    RandomBody body;
    // An empty frame means nothing could be drawn for this key, and the request stays unanswered.
    std::vector<uint8_t> answer = drawn(request.Key(), &body);
    if (!answer.empty()) {
      ReceivedRequest& record = requests_.back();
      record.answer_members = body.members;
      // Keeps at most the first 160 characters of the answer's JSON text.
      record.answer = protocol::JsonToText(body.fields).substr(0, 160);
      // Now and then past the request's time-out, where it meets the next request's wait.
      if (d.Chance(1, 16)) {
        // About one answer in sixteen is delayed by 5000 ms plus a d.Below(3000) draw, and stays
        // marked unanswered for now.
        later(5000 + static_cast<int>(d.Below(3000)), std::move(answer), request.Key());
      } else {
        record.unanswered = false;
        SendToClient(client, answer);
      }
    }
  }
  // One time in ten, a notification is also scheduled for d.Below(3000) ms later.
  if (d.Chance(1, 10)) {
    const auto [key, module] = notification();
    later(static_cast<int>(d.Below(3000)), drawn(key, nullptr), {}, module);
  }
}

// Creates the module's entry on first use. The previous last time moves to second_last_ms, so
// Decode can tell how close together the last two pushes were.
void FakeGameServer::CountPush(const std::string& module) {
  Pushes& p = pushes_by_module_[module];
  ++p.count;
  p.second_last_ms = p.last_ms;
  p.last_ms = platform::CurrentClock().MonotonicMs();
}

void FakeGameServer::CloseClients() {
  for (QTcpSocket* s : sockets_) {
    if (s) s->disconnectFromHost();
  }
}

void FakeGameServer::CloseClient(size_t index) {
  if (index < sockets_.size() && sockets_[index]) sockets_[index]->disconnectFromHost();
}

void FakeGameServer::ForgetRecords() {
  // Swapping with an empty vector also releases the storage, which clear alone would keep.
  std::vector<ReceivedRequest>().swap(requests_);
  last_request_.clear();
  late_answers_.clear();
  received_.clear();
}

void FakeGameServer::Reply(const std::string& request_key, const std::string& answer_key,
                           const std::string& fields) {
  On(request_key, [answer_key, fields](FakeGameServer& server, const ReceivedRequest& request) {
    // Unlike Answer, this sends the frame only to request.client.
    server.SendToClient(request.client, server.Frame(answer_key, fields));
  });
}

// Returns -1 when this client has sent no opening packet.
int64_t FakeGameServer::OpeningId(size_t client) const {
  const auto it = openings_.find(client);
  return it == openings_.end() ? -1 : it->second;
}

std::vector<uint8_t> FakeGameServer::ReceivedBytes(size_t client) const {
  const auto it = received_.find(client);
  return it == received_.end() ? std::vector<uint8_t>{} : it->second;
}

size_t FakeGameServer::ClientIndex(const QTcpSocket* socket) const {
  // Returns sockets_.size() when the socket is not found, and every caller treats that value as
  // out of range.
  return static_cast<size_t>(std::find(sockets_.begin(), sockets_.end(), socket) -
                             sockets_.begin());
}

int FakeGameServer::PolicyPort() {
  // The listener is created on the first call, so a server whose tests never ask for it opens only
  // one port.
  if (!policy_server_) {
    policy_server_ = std::make_unique<QTcpServer>();
    policy_server_->listen(QHostAddress::LocalHost, 0);
    QObject::connect(policy_server_.get(), &QTcpServer::newConnection, this,
                     [this] { OnPolicyConnection(); });
  }
  return policy_server_->serverPort();
}

void FakeGameServer::OnPolicyConnection() {
  while (QTcpSocket* s = policy_server_->nextPendingConnection()) {
    s->setParent(policy_server_.get());
    // Each policy connection gets its own entry by accept order, and its bytes accumulate across
    // reads.
    const size_t index = policy_requests_.size();
    policy_requests_.emplace_back();
    QObject::connect(s, &QTcpSocket::readyRead, this, [this, s, index] {
      const QByteArray bytes = s->readAll();
      std::string& request = policy_requests_[index];
      request.append(bytes.constData(), static_cast<size_t>(bytes.size()));
      // Answers once the accumulated request ends in a zero byte, the request's terminator.
      if (!request.empty() && request.back() == '\0') {
        static const char kPolicy[] =
            "<cross-domain-policy><allow-access-from domain=\"*\" to-ports=\"*\" />"
            "</cross-domain-policy>";
        // sizeof counts the literal's terminating zero, so the document goes out zero-terminated.
        s->write(kPolicy, sizeof kPolicy);  // with its zero byte
        s->flush();
      }
    });
  }
}

void FakeGameServer::OnConnection() {
  // Drains every pending connection, since one newConnection signal may stand for several.
  while (QTcpSocket* s = server_.nextPendingConnection()) {
    s->setParent(&server_);
    // Time in tests is virtual: a frame held back for an acknowledgement would
    // arrive seconds of program time late.
    s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // The slot index is the client number used everywhere else. It never shifts, because closed
    // sockets become null rather than being erased.
    sockets_.push_back(s);
    QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { OnData(s); });
    QObject::connect(s, &QTcpSocket::disconnected, this, [this, s] { Drop(s); });
  }
}

// A closed connection is let go, its index kept: a week of relogins and cross-server links
// would otherwise hold every socket and its buffers. Deleted later, since a script may close
// it from inside its own data handler; its slot and buffer go with it.
void FakeGameServer::Drop(QTcpSocket* socket) {
  // This handler runs when deleteLater takes effect, so ClientIndex still finds the socket in
  // sockets_ at that point.
  QObject::connect(socket, &QObject::destroyed, this, [this, socket] {
    const size_t index = ClientIndex(socket);
    if (index < sockets_.size()) sockets_[index] = nullptr;
    buffers_.erase(socket);
  });
  socket->deleteLater();
}

void FakeGameServer::OnData(QTcpSocket* socket) {
  // One-shot timers that have fired; not inside After, which may run in a timer's callback.
  std::erase_if(timers_, [](const auto& t) { return !t->IsActive(); });
  const QByteArray bytes = socket->readAll();
  const size_t client = ClientIndex(socket);
  // Every received byte is kept per client, complete frame or not, for ReceivedBytes.
  auto& all = received_[client];
  all.insert(all.end(), bytes.begin(), bytes.end());
  auto& buffer = buffers_[socket];
  buffer.Append({reinterpret_cast<const uint8_t*>(bytes.constData()),
                 static_cast<std::size_t>(bytes.size())});
  std::vector<uint8_t> frame;
  // A read may hold several frames or only part of one. CutFrame leaves the remainder in the
  // socket's buffer for the next read.
  while (protocol::CutFrame(buffer, frame) == protocol::FrameCut::kFrame) {
    // Four bytes are no request (one holds at least its two ids and trailer): the
    // link's opening packet.
    if (frame.size() == 4) {
      // Read as a little-endian value: bytes E9 03 00 00 give 1001.
      openings_[client] = static_cast<int64_t>(frame[0]) | (static_cast<int64_t>(frame[1]) << 8) |
                          (static_cast<int64_t>(frame[2]) << 16) |
                          (static_cast<int64_t>(frame[3]) << 24);
      continue;
    }
    // Counted before Decode, so Decode can number this frame as frames_received_ - 1.
    ++frames_received_;
    Decode(frame, client);
  }
}

void FakeGameServer::Decode(std::vector<uint8_t> frame, size_t client) {
  const int frame_index = frames_received_ - 1;
  ByteStream stream;
  stream.setData(std::move(frame));
  stream.endian(ByteStream::kLittleEndian);
  // A batch frame holds several items back to back.
  while (stream.bytesAvailable() >= 6) {
    ReceivedRequest r;
    // The loop needs six bytes for each item: two id bytes and a four-byte trailer, even with no
    // fields. Any shorter tail is not read.
    const int module_id = stream.readUnsignedByte();
    const int action_id = stream.readUnsignedByte();
    r.module = protocol::ModuleName(defs_, module_id);
    r.action = protocol::ActionName(defs_, r.module, action_id);
    protocol::DecodeProblem problem;
    r.fields =
        protocol::DecodeFields(stream, protocol::RequestFields(defs_, r.module, r.action), problem);
    r.trailer = stream.readInt();
    r.client = client;
    r.frame = frame_index;
    r.at_ms = platform::CurrentClock().MonotonicMs();
    // Notes how many random notifications of this module had gone out by now, and how long ago the
    // second-to-last one went.
    if (const auto pushed = pushes_by_module_.find(r.module); pushed != pushes_by_module_.end()) {
      r.pushes_of_module = pushed->second.count;
      if (pushed->second.second_last_ms >= 0)
        r.second_push_age_ms = r.at_ms - pushed->second.second_last_ms;
    }
    // Recorded before silence or scripts are checked, so silent mode still logs every request.
    requests_.push_back(r);
    if (silent_) continue;
    auto [first, last] = scripts_.equal_range(r.Key());
    std::vector<Script> matching;
    // The scripts are copied first, so a script that calls On for this key affects only later
    // requests.
    for (auto it = first; it != last; ++it) matching.push_back(it->second);
    for (auto& script : matching) script(*this, r);
    // These fallbacks apply only when no script matched, and random answers take precedence over
    // neutral ones.
    if (matching.empty() && random_) {
      AnswerRandomly(r);
    } else if (matching.empty() && neutral_) {
      const std::vector<uint8_t> answer = NeutralFrame(r.Key());
      if (!answer.empty()) SendToClient(client, answer);
    }
  }
}

}  // namespace testing_support
