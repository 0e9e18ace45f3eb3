#include "support/fake_game_server.h"

#include <gtest/gtest.h>

#include <QTcpSocket>
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "link/definition_loader.h"
#include "platform/event_pump.h"
#include "protocol/codec.h"
#include "protocol/frames.h"
#include "protocol/json_value.h"
#include "protocol/protocol_lookup.h"
#include "support/real_time_wait.h"
#include "support/test_program.h"

namespace testing_support {
namespace {

using protocol::JsonValue;

// One message whose answer holds a field of every kind, one with nothing but a nested
// array, and one with no answer at all.
constexpr const char* kShapes = R"({
 "ver":"1","ver2":"1",
 "Mod":{"9":"Shop","Shop":9},
 "Fun":{"Shop":{"1":"Info","Info":1,"2":"Stock","Stock":2,"3":"Tell","Tell":3}},
 "Enum":{},"Cnum":{},
 "PTL":{"Shop.Info":{"S":{"id":"Int"},"R":{
          "u":"UTF","s":"String","n":"Num","i":"Int","h":"Short","b":"Byte",
          "ui":"UnsignedInt","uh":"UnsignedShort","ub":"UnsignedByte","f":"Bool",
          "d":"Double","x":"Float","tail":"Int"}},
        "Shop.Stock":{"S":{},"R":{
          "shelves":{"arrlen":"Short","arr":{"shelf":"Int","goods":{"arrlen":"Byte",
                     "arr":{"item":"Int","name":"UTF"}}}},
          "ids":{"arrlen":"UnsignedByte","arr":"Int"},
          "rows":[{"a":"Int","b":"UTF"}],
          "after":"Short"}},
        "Shop.Tell":{"S":{}}}
})";

// A plain client of the fake server: sends request frames and keeps what comes back.
struct ShapeServer {
  explicit ShapeServer(const char* definition = kShapes) {
    JsonValue document;
    protocol::JsonParse(document, definition);
    protocol::LoadProtocolTables(defs, document);
    socket.connectToHost("127.0.0.1", static_cast<quint16>(server.port()));
    platform::WaitPumpingUntil(program.clock, 1000, [&] { return server.clients() == 1; });
  }

  void Send(const std::string& module, const std::string& action, const std::string& params) {
    const auto request = protocol::EncodeRequestFrame(defs, module, action, params, 0);
    socket.write(reinterpret_cast<const char*>(request.bytes.data()),
                 static_cast<qint64>(request.bytes.size()));
    socket.flush();
  }

  // The answers that arrive within `ms` of program time, decoded as the client decodes.
  std::vector<protocol::DecodedMessage> Answers(int ms = 500) {
    const size_t seen = server.requests().size();
    platform::WaitPumpingUntil(program.clock, 200, [&] { return server.requests().size() > seen; });
    platform::WaitPumpingUntil(program.clock, ms, [] { return false; });
    const QByteArray bytes = socket.readAll();
    buffer.Append({reinterpret_cast<const uint8_t*>(bytes.constData()),
                   static_cast<std::size_t>(bytes.size())});
    std::vector<protocol::DecodedMessage> answers;
    std::vector<uint8_t> frame;
    while (protocol::CutFrame(buffer, frame) == protocol::FrameCut::kFrame) {
      answers.push_back(protocol::DecodeMessage(defs, frame));
    }
    return answers;
  }

  TestProgram program;
  protocol::ProtocolDefinitions defs;
  FakeGameServer server{defs};
  QTcpSocket socket;
  protocol::ReceiveBuffer buffer;
};

TEST(FakeGameServerNeutral, EveryFieldKindIsAnsweredWithItsNeutralValue) {
  ShapeServer f;
  f.server.AnswerUnscriptedNeutrally(true);
  f.Send("Shop", "Info", "{'id':5}");
  const auto answers = f.Answers();
  ASSERT_EQ(answers.size(), 1u);
  const protocol::DecodedMessage& a = answers[0];
  EXPECT_EQ(a.module + "." + a.action, "Shop.Info");
  EXPECT_EQ(a.problem.what, "");
  const std::vector<std::string> names = protocol::JsonMemberNames(a.answer);
  EXPECT_EQ(names, (std::vector<std::string>{"u", "s", "n", "i", "h", "b", "ui", "uh", "ub", "f",
                                             "d", "x", "tail"}));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const JsonValue v = protocol::JsonGetMember(a.answer, name);
    if (name == "u" || name == "s") {
      EXPECT_EQ(protocol::JsonGetType(v), protocol::kJsonString);
      EXPECT_EQ(protocol::JsonAsText(v), "");
    } else if (name == "f") {
      EXPECT_EQ(protocol::JsonGetType(v), protocol::kJsonBool);
      EXPECT_EQ(protocol::JsonAsInt(v), 0);
    } else {
      EXPECT_EQ(protocol::JsonAsDouble(v), 0.0);
    }
  }
  // The length, two ids, two text lengths and the 39 bytes of the numbers: nothing more.
  EXPECT_EQ(f.server.NeutralFrame("Shop.Info").size(), 4u + 2 + 4 + 39);
}

TEST(FakeGameServerNeutral, NestedArraysAndListsAreAnsweredEmpty) {
  ShapeServer f;
  f.server.AnswerUnscriptedNeutrally(true);
  f.Send("Shop", "Stock", "{}");
  const auto answers = f.Answers();
  ASSERT_EQ(answers.size(), 1u);
  const JsonValue& a = answers[0].answer;
  EXPECT_EQ(answers[0].problem.what, "");
  EXPECT_EQ(protocol::JsonArrayLength(protocol::JsonGetMember(a, "shelves")), 0);
  EXPECT_EQ(protocol::JsonGetType(protocol::JsonGetMember(a, "shelves")), protocol::kJsonArray);
  EXPECT_EQ(protocol::JsonArrayLength(protocol::JsonGetMember(a, "ids")), 0);
  EXPECT_EQ(protocol::JsonArrayLength(protocol::JsonGetMember(a, "rows")), 0);
  // The field after the arrays is there: the counts were written, nothing else.
  EXPECT_EQ(protocol::JsonHasMember(a, "after"), 1);
  // Ids, a Short count, an UnsignedByte count, the list's count byte, a Short.
  EXPECT_EQ(f.server.NeutralFrame("Shop.Stock").size(), 4u + 2 + 2 + 1 + 1 + 2);
}

TEST(FakeGameServerNeutral, ScriptsSilenceAndUnknownAnswersTakePrecedence) {
  struct Case {
    const char* name;
    bool neutral;
    bool silent;
    bool scripted;
    const char* action;
    std::vector<std::string> answers;  // "Module.Action" with its first field when scripted
  };
  const Case cases[] = {
      {"off by default: unscripted goes unanswered", false, false, false, "Info", {}},
      {"a script answers instead of the neutral frame", true, false, true, "Info", {"Shop.Info 7"}},
      {"silent: not even a script answers", true, true, true, "Info", {}},
      {"silent without scripts", true, true, false, "Info", {}},
      {"no answer in the definition: nothing sent", true, false, false, "Tell", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShapeServer f;
    f.server.AnswerUnscriptedNeutrally(c.neutral);
    f.server.SetSilent(c.silent);
    if (c.scripted) f.server.Reply("Shop.Info", "Shop.Info", "{'u':'7'}");
    f.Send("Shop", c.action, "{}");
    std::vector<std::string> got;
    for (const auto& a : f.Answers()) {
      got.push_back(a.module + "." + a.action + " " + protocol::JsonMemberText(a.answer, "u"));
    }
    EXPECT_EQ(got, c.answers);
    EXPECT_EQ(f.server.RequestKeys(), std::vector<std::string>{"Shop." + std::string(c.action)});
  }
}

// The carried definition as a whole: each answer it describes comes back as a frame the
// client decodes as that message without a problem.
TEST(FakeGameServerNeutral, EveryCarriedAnswerDecodesCleanly) {
  TestProgram program;
  ASSERT_TRUE(protocol::LoadBuiltInProtocol(*program.context().session));
  const protocol::ProtocolDefinitions& defs = program.context().definitions;
  FakeGameServer server(defs);
  int messages = 0;
  for (const std::string& module : protocol::JsonMemberNames(defs.Fun)) {
    for (const std::string& action :
         protocol::JsonMemberNames(protocol::JsonGetMember(defs.Fun, module))) {
      if (!std::isalpha(static_cast<unsigned char>(action[0]))) continue;  // the id → name half
      if (!protocol::HasAnswerFields(defs, module, action)) continue;
      SCOPED_TRACE(module + "." + action);
      const std::vector<uint8_t> frame = server.NeutralFrame(module + "." + action);
      ASSERT_GE(frame.size(), 6u);
      const auto decoded = protocol::DecodeMessage(defs, {frame.data() + 4, frame.size() - 4});
      EXPECT_EQ(decoded.module + "." + decoded.action, module + "." + action);
      EXPECT_EQ(decoded.problem.what, "");
      ++messages;
    }
  }
  EXPECT_GT(messages, 300);
}

// A week of relogins and cross-server links opens hundreds of connections: the closed ones
// are let go, and the later ones keep their index.
TEST(FakeGameServerConnections, ClosedConnectionsAreLetGoAndIndicesStay) {
  TestProgram program;
  protocol::ProtocolDefinitions defs;
  FakeGameServer server(defs);
  std::vector<std::unique_ptr<QTcpSocket>> peers;
  for (int i = 0; i < 30; ++i) {
    peers.push_back(std::make_unique<QTcpSocket>());
    peers.back()->connectToHost("127.0.0.1", static_cast<quint16>(server.port()));
    ASSERT_TRUE(WaitReal([&] { return server.clients() == 1; }, 2000));
    if (i < 29) {
      peers.back()->disconnectFromHost();
      ASSERT_TRUE(WaitReal([&] { return server.sockets_held() == 0; }, 2000));
    }
  }
  EXPECT_EQ(server.sockets_held(), 1);
  // The last connection is still the 30th: a push to it arrives, one to a closed index not.
  server.SendToClient(29, {1, 2, 3});
  server.SendToClient(3, {4, 5, 6});
  ASSERT_TRUE(WaitReal([&] { return peers.back()->bytesAvailable() >= 3; }, 2000));
  EXPECT_EQ(peers.back()->readAll(), QByteArray("\x01\x02\x03", 3));
}

// A request with an answer, one without, and notifications the server may push.
constexpr const char* kNoisy = R"({
 "ver":"1","ver2":"1",
 "Mod":{"9":"Shop","Shop":9,"147":"Notify","Notify":147},
 "Fun":{"Shop":{"1":"Info","Info":1,"2":"Tell","Tell":2,"3":"Notify_sale","Notify_sale":3},
        "Notify":{"16":"Item_change","Item_change":16}},
 "Enum":{},"Cnum":{},
 "PTL":{"Shop.Info":{"S":{"id":"Int"},"R":{"id":"Num","name":"UTF",
                      "goods":{"arrlen":"UnsignedByte","arr":{"item":"Int","num":"Short"}}}},
        "Shop.Tell":{"S":{},"R":{"said":"UTF"}},
        "Shop.Notify_sale":{"S":{},"R":{"item":"Int"}},
        "Notify.Item_change":{"S":{},"R":{"items":{"arrlen":"UnsignedByte","arr":{"pos":"Short"}}}}}
})";

// Sixty requests a second apart, then ten seconds for late answers: every message that came,
// as its name and its decoded fields.
std::vector<std::string> RandomlyAnswered(uint64_t seed) {
  ShapeServer f(kNoisy);
  f.server.AnswerUnscriptedRandomly(seed);
  f.server.Reply("Shop.Tell", "Shop.Tell", "{'said':'欢迎'}");
  for (int i = 0; i < 60; ++i) {
    f.Send("Shop", i % 10 == 9 ? "Tell" : "Info", "{'id':" + std::to_string(i) + "}");
    // The loopback takes real time; pumping on the virtual clock alone can outrun it.
    WaitReal([&] { return f.server.requests().size() > static_cast<size_t>(i); }, 2000);
    platform::WaitPumpingUntil(f.program.clock, 1000, [] { return false; });
  }
  platform::WaitPumpingUntil(f.program.clock, 10000, [] { return false; });
  WaitReal([] { return false; }, 300);
  std::vector<std::string> got;
  for (const auto& a : f.Answers(0)) {
    EXPECT_FALSE(a.problem.protocol_error);
    got.push_back(a.module + "." + a.action + " " + protocol::JsonToText(a.answer));
  }
  EXPECT_EQ(f.server.requests().size(), 60u);
  return got;
}

TEST(FakeGameServerRandom, UnscriptedRequestsAreAnsweredRandomlyOrNotAtAllAmongNotifications) {
  const std::vector<std::string> got = RandomlyAnswered(11);
  std::map<std::string, int> by_message;
  for (const std::string& m : got) ++by_message[m.substr(0, m.find(' '))];
  // 54 unscripted requests, about one in eight left unanswered.
  EXPECT_GE(by_message["Shop.Info"], 38);
  EXPECT_LT(by_message["Shop.Info"], 54);
  // A script still answers as written, whatever the mode.
  EXPECT_EQ(by_message["Shop.Tell"], 6);
  JsonValue scripted;
  protocol::JsonParse(scripted, R"({"said":"欢迎"})");
  EXPECT_EQ(std::count(got.begin(), got.end(), "Shop.Tell " + protocol::JsonToText(scripted)), 6);
  EXPECT_GT(by_message["Shop.Notify_sale"] + by_message["Notify.Item_change"], 3);
  // The answers' values differ from one another: they are drawn, not fixed.
  std::set<std::string> infos;
  for (const std::string& m : got) {
    if (m.starts_with("Shop.Info")) infos.insert(m);
  }
  EXPECT_GT(infos.size(), 20u);
  // The same seed, the same conversation; another seed, another.
  EXPECT_EQ(RandomlyAnswered(11), got);
  EXPECT_NE(RandomlyAnswered(12), got);
}

}  // namespace
}  // namespace testing_support
