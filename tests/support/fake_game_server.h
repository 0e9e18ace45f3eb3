#pragma once

#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "protocol/frames.h"
#include "protocol/json_value.h"
#include "protocol/protocol_definitions.h"
#include "support/random_answers.h"

namespace testing_support {

// A request as the server decoded it.
struct ReceivedRequest {
  std::string module;
  std::string action;
  protocol::JsonValue fields;
  int32_t trailer = 0;
  size_t client = 0;  // the connection it came on, counted in the order they connected
  int frame = 0;      // the frame it came in, counted from 0 over all connections
  int64_t at_ms = 0;  // the program's monotonic clock as it was decoded
  // The random answer it got: its arrays' and lists' members (-1: none sent) and the start
  // of its values as text.
  long answer_members = -1;
  std::string answer;
  // The random server sent no answer, or one after its wait, and no late answer of an
  // earlier same request came before the next same request either.
  bool unanswered = false;
  // How many random notifications of its module the server had sent by then, to any link:
  // a handler answering a push sends in the push's module.
  long pushes_of_module = 0;
  // How long before it the second-to-last of those notifications went (-1: none): two
  // pushes close together may each get their answer.
  int64_t second_push_age_ms = -1;
  std::string Key() const { return module + "." + action; }
};

// The game server, played in-process on 127.0.0.1 by the same protocol definition
// the client uses. Tests script its answers; it records every request it decoded.
class FakeGameServer final : public QObject {
 public:
  enum class Split { kWhole, kSingleBytes };

  explicit FakeGameServer(const protocol::ProtocolDefinitions& defs);
  ~FakeGameServer() override;

  int port() const;
  int clients() const;
  // Connections the server still holds: a closed one is let go.
  int sockets_held() const;
  const std::vector<ReceivedRequest>& requests() const { return requests_; }
  std::vector<std::string> RequestKeys() const;
  // Frames received, whatever each held: a batch counts once.
  int frames_received() const { return frames_received_; }

  // A link opens with an 8-byte packet (u32 4, u32 server id) that is no request;
  // the id tells the game link (the page's si) from the cross-server link (its
  // cross-server id). -1 while the client sent none.
  int64_t OpeningId(size_t client) const;
  // Every byte a client sent, in order.
  std::vector<uint8_t> ReceivedBytes(size_t client) const;

  // The policy-file port: a second listener that answers "<policy-file-request/>"
  // and a zero byte with a policy document, as the game's servers do on 843.
  int PolicyPort();
  // What each policy connection sent.
  const std::vector<std::string>& policy_requests() const { return policy_requests_; }

  // An answer frame of "Module.Action" with the fields given as JSON (single
  // quotes allowed), encoded by the message's "R".
  std::vector<uint8_t> Frame(const std::string& module_action, const std::string& fields) const;
  // The same frame with its body compressed (78 9C).
  std::vector<uint8_t> CompressedFrame(const std::string& module_action,
                                       const std::string& fields) const;

  // The answer frame of "Module.Action" by the definition's "R" with every value neutral:
  // numbers 0, texts empty, booleans false, arrays and lists empty. Empty when the
  // definition knows no answer for it.
  std::vector<uint8_t> NeutralFrame(const std::string& module_action) const;
  // With this on, a request that no script handles is answered on its connection with its
  // neutral frame; off (the default), it goes unanswered.
  void AnswerUnscriptedNeutrally(bool on) { neutral_ = on; }
  // With this on, a request that no script handles gets an answer of its kind with values
  // drawn from `seed` (random_answers.h), or, one time in eight, none; now and then a
  // notification comes before the answer, inside the request's wait, or a while after it.
  void AnswerUnscriptedRandomly(uint64_t seed);
  RandomAnswers* random_answers() { return random_.get(); }
  // The members of the arrays and lists in every random answer and notification sent.
  long random_members() const { return random_members_; }
  // The largest count (RandomBody::largest_count) the random server sent since the last call
  // of RestartCountWatch.
  int64_t largest_count() const { return largest_count_; }
  void RestartCountWatch() { largest_count_ = 0; }
  // While silent the server answers nothing, scripted or not; it still records requests.
  void SetSilent(bool on) { silent_ = on; }

  // What to do when a request arrives; several scripts for one request run in order.
  using Script = std::function<void(FakeGameServer& server, const ReceivedRequest& request)>;
  void On(const std::string& request_key, Script script);
  // The common script: answer a request with one frame.
  void Answer(const std::string& request_key, const std::string& answer_key,
              const std::string& fields);
  // The same, answered on the connection the request came on only.
  void Reply(const std::string& request_key, const std::string& answer_key,
             const std::string& fields);

  // Sends to every connected client, now, a byte per event-loop pass, or after
  // `ms` of the program's clock.
  void Send(const std::vector<uint8_t>& bytes, Split split = Split::kWhole);
  // Sends to one client only, counted in the order they connected.
  void SendToClient(size_t index, const std::vector<uint8_t>& bytes);
  void SendLater(int ms, std::vector<uint8_t> bytes);
  // The same to one client only, for a push that belongs to one link.
  void SendToClientLater(int ms, size_t index, std::vector<uint8_t> bytes);
  void Push(const std::string& module_action, const std::string& fields);
  void CloseClients();
  void CloseClient(size_t index);
  // Drops the decoded requests and received bytes kept so far (a long run's records
  // would grow without end); frames_received() keeps counting.
  void ForgetRecords();

 private:
  void OnConnection();
  void OnData(QTcpSocket* socket);
  void Drop(QTcpSocket* socket);
  void Decode(std::vector<uint8_t> frame, size_t client);
  std::vector<uint8_t> EncodeFrame(const std::string& module, const std::string& action,
                                   const protocol::JsonValue& params) const;
  size_t ClientIndex(const QTcpSocket* socket) const;
  void OnPolicyConnection();
  void SendBytesOneByOne(std::shared_ptr<std::vector<uint8_t>> bytes, size_t next);
  // Runs `action` once, `ms` later on the program's clock.
  void After(int ms, std::function<void()> action);
  void AnswerRandomly(const ReceivedRequest& request);

  const protocol::ProtocolDefinitions& defs_;
  QTcpServer server_;
  // Owned by server_ (children), by the order they connected; null once closed.
  std::vector<QTcpSocket*> sockets_;
  std::map<QTcpSocket*, protocol::ReceiveBuffer> buffers_;
  std::multimap<std::string, Script> scripts_;
  std::vector<ReceivedRequest> requests_;
  int frames_received_ = 0;
  bool neutral_ = false;
  bool silent_ = false;
  std::unique_ptr<RandomAnswers> random_;
  long random_members_ = 0;
  // By client and "Module.Action": when a late random answer went out, and the last request.
  std::map<std::pair<size_t, std::string>, int64_t> late_answers_;
  std::map<std::pair<size_t, std::string>, size_t> last_request_;
  int64_t largest_count_ = 0;
  // Random notifications sent, by module: how many, and when the last two went.
  struct Pushes {
    long count = 0;
    int64_t last_ms = -1;
    int64_t second_last_ms = -1;
  };
  void CountPush(const std::string& module);
  std::map<std::string, Pushes> pushes_by_module_;
  std::map<size_t, int64_t> openings_;
  std::map<size_t, std::vector<uint8_t>> received_;
  std::unique_ptr<QTcpServer> policy_server_;
  std::vector<std::string> policy_requests_;
  std::vector<std::unique_ptr<platform::ProgramTimer>> timers_;
};

}  // namespace testing_support
