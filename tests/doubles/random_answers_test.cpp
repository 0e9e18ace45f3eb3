/*
 * Tests RandomAnswers, the source of random answer bodies and frames, against the client's own
 * decoder. Carried loads the built-in protocol through a TestProgram, AnsweredMessages lists each
 * message that has answer fields, and Decode cuts one framed message and decodes it. The tests
 * check three things: a seed fixes every draw, each body and frame decodes as its message without
 * a protocol error, and each edge value comes out often enough on a small definition with every
 * field kind.
 */
#include "support/random_answers.h"

#include <gtest/gtest.h>

#include <QTcpSocket>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "link/definition_loader.h"
#include "platform/event_pump.h"
#include "protocol/byte_stream.h"
#include "protocol/codec.h"
#include "protocol/frames.h"
#include "protocol/json_value.h"
#include "protocol/protocol_lookup.h"
#include "support/fake_game_server.h"
#include "support/test_program.h"

namespace testing_support {
namespace {

using protocol::JsonValue;

// Every message of the carried definition that has an answer, as "Module.Action".
std::vector<std::string> AnsweredMessages(const protocol::ProtocolDefinitions& defs) {
  std::vector<std::string> keys;
  // Modules are taken from defs.Fun; within each module, only actions with answer fields are kept,
  // so messages that are only sent are left out.
  for (const std::string& module : protocol::JsonMemberNames(defs.Fun)) {
    for (const std::string& action :
         protocol::JsonMemberNames(protocol::JsonGetMember(defs.Fun, module))) {
      if (!std::isalpha(static_cast<unsigned char>(action[0]))) continue;  // the id → name half
      if (protocol::HasAnswerFields(defs, module, action)) keys.push_back(module + "." + action);
    }
  }
  return keys;
}

struct Carried {
  Carried() { loaded = protocol::LoadBuiltInProtocol(*program.context().session); }
  // The definitions belong to the program's context, so the reference is valid as long as this
  // Carried lives.
  const protocol::ProtocolDefinitions& defs() { return program.context().definitions; }
  TestProgram program;
  bool loaded = false;
};

// The frame's body after its length, decoded as the client decodes it.
protocol::DecodedMessage Decode(const protocol::ProtocolDefinitions& defs,
                                const std::vector<uint8_t>& frame) {
  protocol::ReceiveBuffer buffer;
  buffer.Append(frame);
  std::vector<uint8_t> body;
  // A frame that does not cut as exactly one frame, or leaves bytes behind, gives a default
  // DecodedMessage, whose empty module and action fail the callers' name checks.
  if (protocol::CutFrame(buffer, body) != protocol::FrameCut::kFrame || buffer.size() != 0) {
    return {};
  }
  return protocol::DecodeMessage(defs, body);
}

TEST(RandomAnswers, TheSameSeedGivesTheSameAnswers) {
  Carried c;
  ASSERT_TRUE(c.loaded);
  // a and b share a seed and are drawn from in the same order each loop, so their frames,
  // unanswered choices and picked notifications must agree step by step; other differs only by its
  // seed.
  RandomAnswers a(c.defs(), 20240601);
  RandomAnswers b(c.defs(), 20240601);
  RandomAnswers other(c.defs(), 20240602);
  int differing = 0;
  for (const std::string& key : AnsweredMessages(c.defs())) {
    SCOPED_TRACE(key);
    const std::vector<uint8_t> frame = a.Frame(key);
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame, b.Frame(key));
    if (frame != other.Frame(key)) ++differing;
    EXPECT_EQ(a.LeaveUnanswered(), b.LeaveUnanswered());
    EXPECT_EQ(a.PickNotification(), b.PickNotification());
  }
  // More than 100 differing frames shows that the seed matters, while still allowing messages
  // whose frame comes out the same under both seeds.
  EXPECT_GT(differing, 100);
}

// Each body the random server writes decodes, by the client's own decoder, into the values
// it meant; a body with a record cut short still decodes as its message, without a protocol
// error; whole frames, some compressed, cut and decode as their message.
TEST(RandomAnswers, EveryAnswerDecodesWithTheClientsDecoder) {
  Carried c;
  ASSERT_TRUE(c.loaded);
  const std::vector<std::string> keys = AnsweredMessages(c.defs());
  ASSERT_GT(keys.size(), 300u);
  int whole = 0, cut = 0, compressed = 0;
  // Four seeds over more than 300 messages give over 1200 bodies, enough for the counts of whole,
  // cut and compressed bodies checked at the end.
  for (uint64_t seed : {1u, 2u, 3u, 977u}) {
    RandomAnswers random(c.defs(), seed);
    for (const std::string& key : keys) {
      SCOPED_TRACE(key + " seed " + std::to_string(seed));
      const size_t dot = key.find('.');
      const std::string module = key.substr(0, dot), action = key.substr(dot + 1);
      const RandomBody body = random.Body(protocol::AnswerFields(c.defs(), module, action));
      // The plain form DecodeMessage takes is the module id byte, the action id byte, then the
      // drawn bytes; a frame adds a four-byte length in front, which is why index 4 is read below.
      std::vector<uint8_t> plain = {
          static_cast<uint8_t>(protocol::ModuleId(c.defs(), module)),
          static_cast<uint8_t>(protocol::ActionId(c.defs(), module, action))};
      plain.insert(plain.end(), body.bytes.begin(), body.bytes.end());
      const protocol::DecodedMessage decoded = protocol::DecodeMessage(c.defs(), plain);
      EXPECT_EQ(decoded.module + "." + decoded.action, key);
      EXPECT_FALSE(decoded.problem.protocol_error);
      // Only a whole body must decode to exactly the fields that were drawn; a cut body must still
      // name its message without a protocol error, though its fields may differ.
      if (body.whole) {
        ++whole;
        ASSERT_EQ(protocol::JsonToText(decoded.answer), protocol::JsonToText(body.fields));
        EXPECT_EQ(decoded.problem.what, "");
      } else {
        ++cut;
      }
      const std::vector<uint8_t> frame = random.Frame(key);
      // Frames whose body starts with the bytes 0x78 0x9C are counted as compressed, and more than
      // 50 must appear.
      if (frame.size() > 6 && frame[4] == 0x78 && frame[5] == 0x9C) ++compressed;
      const protocol::DecodedMessage framed = Decode(c.defs(), frame);
      EXPECT_EQ(framed.module + "." + framed.action, key);
      EXPECT_FALSE(framed.problem.protocol_error);
    }
  }
  EXPECT_GT(whole, 1000);
  EXPECT_GT(cut, 50);
  EXPECT_GT(compressed, 50);
}

// One answer holding a field of every kind the codec knows, an array and a list.
constexpr const char* kEveryKind = R"({
 "ver":"1","ver2":"1",
 "Mod":{"9":"Shop","Shop":9},
 "Fun":{"Shop":{"1":"Info","Info":1}},
 "Enum":{},"Cnum":{},
 "PTL":{"Shop.Info":{"S":{},"R":{
   "Byte":"Byte","UnsignedByte":"UnsignedByte","Short":"Short","UnsignedShort":"UnsignedShort",
   "Int":"Int","UnsignedInt":"UnsignedInt","Num":"Num","Bool":"Bool","Double":"Double",
   "Float":"Float","UTF":"UTF","String":"String",
   "array":{"arrlen":"UnsignedShort","arr":"Int"},"list":[{"k":"Int"}]}}}
})";

// What a thousand answers held, by kind: each edge the mode promises comes out, and often.
TEST(RandomAnswers, EdgeValuesOfEveryKindComeOut) {
  TestProgram program;
  JsonValue document;
  protocol::JsonParse(document, kEveryKind);
  protocol::ProtocolDefinitions defs;
  // Each answer member is named after its own kind, so a member name is also the kind the edge
  // table matches on.
  protocol::LoadProtocolTables(defs, document);
  RandomAnswers random(defs, 42);
  const JsonValue fields = protocol::AnswerFields(defs, "Shop", "Info");

  using Test = bool (*)(const JsonValue&);
  struct Edge {
    const char* kind;
    const char* what;
    Test holds;
  };
// EDGE wraps a condition on v in a lambda with no captures, which converts to the Test function
// pointer.
#define EDGE(kind, what, expr)                                  \
  Edge {                                                        \
    kind, what, [](const JsonValue& v) -> bool { return expr; } \
  }
  const std::vector<Edge> edges = {
      EDGE("Byte", "0", protocol::JsonAsInt64(v) == 0),
      EDGE("Byte", "1", protocol::JsonAsInt64(v) == 1),
      EDGE("Byte", "-1", protocol::JsonAsInt64(v) == -1),
      EDGE("Byte", "-128", protocol::JsonAsInt64(v) == -128),
      EDGE("Byte", "127", protocol::JsonAsInt64(v) == 127),
      EDGE("UnsignedByte", "0", protocol::JsonAsInt64(v) == 0),
      EDGE("UnsignedByte", "255", protocol::JsonAsInt64(v) == 255),
      EDGE("UnsignedByte", "128", protocol::JsonAsInt64(v) == 128),
      EDGE("Short", "-1", protocol::JsonAsInt64(v) == -1),
      EDGE("Short", "-32768", protocol::JsonAsInt64(v) == -32768),
      EDGE("Short", "32767", protocol::JsonAsInt64(v) == 32767),
      EDGE("UnsignedShort", "65535", protocol::JsonAsInt64(v) == 65535),
      EDGE("UnsignedShort", "32768", protocol::JsonAsInt64(v) == 32768),
      EDGE("Int", "0", protocol::JsonAsInt64(v) == 0),
      EDGE("Int", "1", protocol::JsonAsInt64(v) == 1),
      EDGE("Int", "-1", protocol::JsonAsInt64(v) == -1),
      EDGE("Int", "-2^31", protocol::JsonAsInt64(v) == INT32_MIN),
      EDGE("Int", "2^31-1", protocol::JsonAsInt64(v) == INT32_MAX),
      EDGE("UnsignedInt", "2^32-1", protocol::JsonAsInt64(v) == 4294967295),
      EDGE("UnsignedInt", "2^31", protocol::JsonAsInt64(v) == 2147483648),
      EDGE("UnsignedInt", "2^31+1", protocol::JsonAsInt64(v) == 2147483649),
      EDGE("Num", "0", protocol::JsonAsInt64(v) == 0),
      EDGE("Num", "-1", protocol::JsonAsInt64(v) == -1),
      EDGE("Num", "-2^63", protocol::JsonAsInt64(v) == INT64_MIN),
      EDGE("Num", "2^63-1", protocol::JsonAsInt64(v) == INT64_MAX),
      EDGE("Num", "2^31", protocol::JsonAsInt64(v) == int64_t{1} << 31),
      EDGE("Num", "2^32", protocol::JsonAsInt64(v) == int64_t{1} << 32),
      EDGE("Num", "2^32+1", protocol::JsonAsInt64(v) == (int64_t{1} << 32) + 1),
      EDGE("Num", "2^53", protocol::JsonAsInt64(v) == int64_t{1} << 53),
      EDGE("Num", "2^53+1", protocol::JsonAsInt64(v) == (int64_t{1} << 53) + 1),
      EDGE("Bool", "true",
           protocol::JsonGetType(v) == protocol::kJsonBool && protocol::JsonAsInt(v) == 1),
      EDGE("Bool", "false",
           protocol::JsonGetType(v) == protocol::kJsonBool && protocol::JsonAsInt(v) == 0),
      EDGE("Double", "NaN", std::isnan(protocol::JsonAsDouble(v))),
      EDGE("Double", "+inf", protocol::JsonAsDouble(v) == std::numeric_limits<double>::infinity()),
      EDGE("Double", "-inf", protocol::JsonAsDouble(v) == -std::numeric_limits<double>::infinity()),
      EDGE("Double", "largest", protocol::JsonAsDouble(v) == std::numeric_limits<double>::max()),
      EDGE("Double", "2^53", protocol::JsonAsDouble(v) == 9007199254740992.0),
      EDGE("Float", "NaN", std::isnan(protocol::JsonAsDouble(v))),
      EDGE("Float", "largest", protocol::JsonAsDouble(v) == std::numeric_limits<float>::max()),
      EDGE("Float", "smallest step",
           protocol::JsonAsDouble(v) == std::numeric_limits<float>::denorm_min()),
      EDGE("UTF", "empty", protocol::JsonAsText(v).empty()),
      EDGE("UTF", "200 bytes or more", protocol::JsonAsText(v).size() >= 200),
      EDGE("UTF", "Chinese", protocol::JsonAsText(v).find("令狐冲") != std::string::npos),
      EDGE("UTF", "an apostrophe", protocol::JsonAsText(v).find('\'') != std::string::npos),
      EDGE("String", "empty", protocol::JsonAsText(v).empty()),
      EDGE("String", "Chinese and long",
           protocol::JsonAsText(v).find("华山论剑") != std::string::npos),
      EDGE("array", "empty", protocol::JsonArrayLength(v) == 0),
      EDGE("array", "24 members or more", protocol::JsonArrayLength(v) >= 24),
      EDGE("list", "empty", protocol::JsonArrayLength(v) == 0),
      EDGE("list", "24 members or more", protocol::JsonArrayLength(v) >= 24),
  };
#undef EDGE
  std::map<std::string, int> drawn;
  std::vector<int> held(edges.size(), 0);
  // Each of the 1000 bodies gets the header 9, 1, the module and action ids that kEveryKind gives
  // Shop.Info.
  for (int i = 0; i < 1000; ++i) {
    const RandomBody body = random.Body(fields);
    std::vector<uint8_t> plain = {9, 1};
    plain.insert(plain.end(), body.bytes.begin(), body.bytes.end());
    const JsonValue answer = protocol::DecodeMessage(defs, plain).answer;
    // Only kinds present in body.fields are counted; a record cut short leaves the later kinds
    // out, so drawn counts differ by kind.
    for (const std::string& kind : protocol::JsonMemberNames(body.fields)) {
      ++drawn[kind];
      for (size_t e = 0; e < edges.size(); ++e) {
        // An edge counts when the decoded value, not the drawn one, meets its condition, so the
        // round trip through the decoder is checked too.
        if (kind == edges[e].kind && edges[e].holds(protocol::JsonGetMember(answer, kind))) {
          ++held[e];
        }
      }
    }
  }
  std::printf("What 1000 random answers held, by kind (of the answers that got that far):\n");
  for (size_t e = 0; e < edges.size(); ++e) {
    std::printf("  %-14s %5d drawn  %-20s %4d\n", edges[e].kind, drawn[edges[e].kind],
                edges[e].what, held[e]);
    // One draw in a hundred at least: an edge that hardly ever comes out finds nothing.
    EXPECT_GE(held[e], drawn[edges[e].kind] / 100) << edges[e].kind << " " << edges[e].what;
    // For example, a kind drawn 950 times needs at least 9 hits for each of its edges, and every
    // edge must come out at least once, however rarely its kind was drawn.
    EXPECT_GT(held[e], 0) << edges[e].kind << " " << edges[e].what;
  }
  EXPECT_GT(drawn["list"], 850);  // the last member: few records were cut before it
}

}  // namespace
}  // namespace testing_support
