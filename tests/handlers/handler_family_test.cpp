/*
 * Checks the reading helpers the module handlers share. They read JSON members as 32- and 64-bit
 * integers, compare numbers and statuses with named constants within a tolerance, turn server
 * moments into countdowns, and keep answers by sharing them. They also write request parameters
 * that survive the builder's quote swap. Each test builds a HandlerProgram first so that the
 * built-in protocol definitions and a session are in place.
 */
#include "handlers/handler_family.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "handler_test_util.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::HandlerProgram;

TEST(HandlerFamily, NumbersAreTruncatedIntoTheirFields) {
  HandlerProgram h;
  const protocol::JsonValue answer = Answer(
      "{'int':5,'neg':-7,'real':3.9,'negreal':-3.9,'wide':4294967297,'widereal':4294967298.5,"
      "'huge':1e30,'null':null,'yes':true,'digits':'12','word':'abc','object':{}}");
  struct Case {
    const char* member;
    int32_t as_int;
  };
  // Reals truncate toward zero. 4294967297 is 2^32 + 1 and reads as 1, keeping only the low 32
  // bits. true reads as 1 and the digit text '12' as 12, while other text, objects, null and
  // absent members read as 0.
  const Case cases[] = {
      {"int", 5},      {"neg", -7},   {"real", 3},    {"negreal", -3}, {"wide", 1},
      {"widereal", 2}, {"huge", -1},  {"null", 0},    {"yes", 1},      {"digits", 12},
      {"word", 0},     {"object", 0}, {"missing", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadInt(answer, c.member), c.as_int) << c.member;

  // 9007199254740993 lies above 2^53, so these rows show the 64-bit read does not round it to the
  // nearest double.
  const protocol::JsonValue ids =
      Answer("{'id':9007199254740993,'neg':-9007199254740993,'real':5000000000.7}");
  EXPECT_EQ(ReadInt64(ids, "id"), 9007199254740993);
  EXPECT_EQ(ReadInt64(ids, "neg"), -9007199254740993);
  EXPECT_EQ(ReadInt64(ids, "real"), 5000000000);
  EXPECT_EQ(ReadInt64(ids, "missing"), 0);
}

TEST(HandlerFamily, TruthValuesAllowTheTolerance) {
  HandlerProgram h;
  const protocol::JsonValue answer = Answer("{'a':1,'b':1.00000005,'c':1.001,'d':0}");
  struct Case {
    const char* member;
    double constant;
    bool truth;
  };
  // 1.00000005 is within the tolerance of 1 but 1.001 is not. An absent member reads as 0 and so
  // matches a constant of 0.
  const Case cases[] = {
      {"a", 1, true}, {"b", 1, true}, {"c", 1, false}, {"d", 1, false}, {"missing", 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadTruth(answer, c.member, c.constant), c.truth) << c.member;
  }
}

TEST(HandlerFamily, StatusesAreComparedWithTheNamedConstantsInForce) {
  HandlerProgram h;
  protocol::ProtocolDefinitions& defs = app::Program().definitions;
  protocol::JsonSetMember(defs.Enum, "M.ONE", 1);
  protocol::JsonSetMember(defs.Enum, "M.WORD", std::string_view("ok"));
  protocol::JsonSetMember(defs.Cnum, "M.TWO", 2);
  protocol::JsonSetMember(defs.Cnum, "M.ONE", 5);  // Enum is asked first
  struct Case {
    const char* status;  // the answer's status member, as JSON; null: absent
    const char* constant;
    bool equal;
  };
  // A constant found in neither table counts as 0, so it matches a status of 0 or an absent one,
  // while an absent status does not match 1. Text statuses match text constants exactly, case
  // included, and text never matches a number either way.
  const Case cases[] = {
      {"1", "M.ONE", true},         {"1.00000005", "M.ONE", true}, {"1.001", "M.ONE", false},
      {"5", "M.ONE", false},        {"2", "M.TWO", true},          {"0", "M.MISSING", true},
      {nullptr, "M.MISSING", true}, {nullptr, "M.ONE", false},     {"'ok'", "M.WORD", true},
      {"'OK'", "M.WORD", false},    {"'1'", "M.ONE", false},       {"1", "M.WORD", false},
  };
  for (const Case& c : cases) {
    const protocol::JsonValue answer =
        Answer(c.status ? std::string("{'status':") + c.status + "}" : "{}");
    EXPECT_EQ(StatusIs(protocol::JsonGetMember(answer, "status"), c.constant), c.equal)
        << (c.status ? c.status : "absent") << " vs " << c.constant;
  }
}

TEST(HandlerFamily, CountdownsAreMomentsLessTheServerClock) {
  HandlerProgram h;
  h.Session().timers.server_clock = 1000;
  struct Case {
    double moment;
    int32_t left;
    int32_t clamped;
  };
  // Countdown truncates moment minus clock toward zero, so 1000.9 gives 0 and 998.5 gives −1.
  // ClampedCountdown then turns any negative result into 0.
  const Case cases[] = {
      {1500, 500, 500}, {900, -100, 0}, {1000.9, 0, 0}, {998.5, -1, 0}, {1000, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Countdown(h.Session(), c.moment), c.left) << c.moment;
    EXPECT_EQ(ClampedCountdown(h.Session(), c.moment), c.clamped) << c.moment;
  }
}

TEST(HandlerFamily, KeptAnswersAreSharedAndReplaceTheOldOne) {
  HandlerProgram h;
  protocol::JsonValue slot = Answer("{'old':1}");
  const protocol::JsonValue answer = Answer("{'new':2}");
  KeepAnswer(slot, answer);
  // The slot now refers to the same node as the answer, not to a copy of it.
  EXPECT_EQ(slot.node(), answer.node());
}

TEST(HandlerFamily, RequestParametersKeepEveryValueInsideItsMember) {
  HandlerProgram h;
  // What the request builder does before it parses the text.
  auto AsTheBuilderReadsIt = [](std::string text) {
    std::replace(text.begin(), text.end(), '\'', '"');
    protocol::JsonValue v;
    EXPECT_TRUE(protocol::JsonParse(v, text)) << text;
    return v;
  };
  // The texts include an apostrophe, double quotes, a backslash before a quote and empty text.
  // Each must come back unchanged after every single quote in the parameters has been turned into
  // a double one.
  const std::string texts[] = {"plain", "o'clock", "say \"hi\"", "back\\'slash", "剑客", ""};
  for (const std::string& text : texts) {
    const std::string params = RequestParams({{"name", std::string_view(text)}, {"n", 3}});
    const protocol::JsonValue parsed = AsTheBuilderReadsIt(params);
    EXPECT_EQ(protocol::JsonMemberText(parsed, "name"), text) << params;
    EXPECT_EQ(protocol::JsonMemberInt(parsed, "n"), 3) << params;
    EXPECT_EQ(protocol::JsonMemberNames(parsed).size(), 2u) << params;
  }
  const std::string ids = RequestParams({{"pid", int64_t{9007199254740993}}});
  // The id is written out with all its digits.
  EXPECT_EQ(ids, R"({"pid":9007199254740993})");
  EXPECT_EQ(protocol::JsonMemberInt64(AsTheBuilderReadsIt(ids), "pid"), 9007199254740993);
  // No parameters give an empty object.
  EXPECT_EQ(RequestParams({}), "{}");
}

}  // namespace
}  // namespace handlers
