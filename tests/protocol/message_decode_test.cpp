/*
 * Checks DecodeMessage against the test definitions: it turns a raw frame, possibly
 * zlib-compressed, into module and action names and an answer object built from the definition's
 * answer fields. The tables cover lookup misses, extra or missing bytes, frames whose first bytes
 * look like a zlib header, oversized inflation and cut frames. problem.protocol_error is set only
 * for the over-long frame, while softer problems are noted in problem.what. Deflated builds
 * compressed frames with zlib itself so the decoder meets a real stream.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "protocol/codec.h"
#include "protocol/frames.h"
#include "protocol_test_definition.h"

namespace protocol::testing {
namespace {

// zlib's own deflate at the default level, whose streams begin 78 9C.
Bytes Deflated(const Bytes& plain) {
  // compressBound gives a worst-case buffer; compress2 writes the real size back, which the resize
  // keeps.
  uLongf size = compressBound(plain.size());
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, plain.data(), plain.size(), Z_DEFAULT_COMPRESSION), Z_OK);
  out.resize(size);
  EXPECT_EQ(out[0], 0x78);
  EXPECT_EQ(out[1], 0x9C);
  return out;
}

TEST(MessageDecode, NamesAndAnswerComeFromTheDefinition) {
  const ProtocolDefinitions defs = TestDefinitions();
  // Only frames starting 78 9C are inflated; other 78 starts read as plain frames, and 78 9C bytes
  // that do not inflate give no names. A field with too few bytes is still read from what is
  // there, while one with none reads as 0 and adds a BytesAvailableError member naming it.
  const struct {
    const char* name;
    Bytes frame;
    const char* module;
    const char* action;
    const char* answer;  // printed; "" for no answer at all
  } cases[] = {
      {"plain", {0xBB, 0x02, 0x07, 0x00, 0x00, 0x00}, "Player", "Check", R"({"state":7})"},
      {"bytes after the fields",
       {0xBB, 0x02, 0x07, 0, 0, 0, 0xEE},
       "Player",
       "Check",
       R"({"state":7})"},
      {"decimal action name", {0x3E, 0x56, 0xFF}, "Equipment", "148", R"({"result":-1})"},
      {"first of a shared name",
       {0x1E, 0x33, 0xC8},
       "Cycle_clear_master",
       "Award",
       R"({"award":200})"},
      {"second of a shared name",
       {0x1E, 0x59, 0xC8},
       "Cycle_clear_master",
       "Award",
       R"({"award":200})"},
      {"empty answer list", {0x09, 0x05, 0xAA, 0xBB}, "Test", "Empty", "{}"},
      {"no answer list", {0x09, 0x06, 0xAA}, "Test", "Silent", ""},
      {"unknown module", {0x63, 0x02}, "", "", ""},
      {"unknown action", {0x09, 0x63, 0x01}, "Test", "", ""},
      {"nothing", {}, "", "", ""},
      {"78 9C not zlib", {0x78, 0x9C, 0x01, 0x02, 0x03}, "", "", ""},
      {"78 01 is plain", {0x78, 0x01, 0x05, 0x00}, "Soul", "Info", R"({"level":5})"},
      {"78 DA is plain", {0x78, 0xDA, 0x05, 0x00}, "Soul", "", ""},
      {"short", {0xBB, 0x02, 0x07}, "Player", "Check", R"({"state":7})"},
      {"no field bytes",
       {0xBB, 0x02},
       "Player",
       "Check",
       R"({"BytesAvailableError":"state","state":0})"},
      {"compressed", Deflated({0xBB, 0x02, 0x07, 0x00, 0x00, 0x00}), "Player", "Check",
       R"({"state":7})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedMessage m = DecodeMessage(defs, c.frame);
    EXPECT_EQ(m.module, c.module);
    EXPECT_EQ(m.action, c.action);
    // An empty expected answer means none was built: the holder is empty, prints null and has type
    // kJsonEmpty.
    EXPECT_EQ(JsonToText(m.answer), std::string(c.answer).empty() ? "null" : c.answer);
    EXPECT_EQ(JsonGetType(m.answer), std::string(c.answer).empty() ? kJsonEmpty : kJsonObject);
    // Even the empty frame and the undecodable stream are not protocol errors.
    EXPECT_FALSE(m.problem.protocol_error);
  }
}

// Odd answers inside a sound frame are read by the tolerant rules and noted, never a
// protocol error: a count above the bytes left is capped, an answer that would inflate past
// its room is dropped like one that does not inflate.
TEST(MessageDecode, OddAnswersAreNotedNotProtocolErrors) {
  const ProtocolDefinitions defs = TestDefinitions();
  // A frame head followed by a megabyte of zeros: its stream is small but inflates past what the
  // decoder allows.
  Bytes bomb = {0xBB, 0x02};
  bomb.resize(std::size_t{1} << 20);  // zeros deflate far better than 100 to 1
  const struct {
    const char* name;
    Bytes frame;
    const char* module;
    const char* action;
    const char* answer;  // empty: no answer
  } cases[] = {
      {"count above the bytes left",
       {0x09, 0x04, 0xFF, 0xFF, 0x01, 0x02, 0x03},
       "Test",
       "Codes",
       R"({"codes":[1,2,3]})"},
      {"inflates past its room", Deflated(bomb), "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedMessage m = DecodeMessage(defs, c.frame);
    EXPECT_FALSE(m.problem.protocol_error);
    EXPECT_FALSE(m.problem.what.empty());
    EXPECT_EQ(m.module, c.module);
    EXPECT_EQ(m.action, c.action);
    EXPECT_EQ(JsonToText(m.answer), std::string(c.answer).empty() ? "null" : c.answer);
  }
}

TEST(MessageDecode, EveryPrefixOfAValidFrameDecodesSafely) {
  const ProtocolDefinitions defs = TestDefinitions();
  // Three plain frames with different field shapes and one compressed frame; each is decoded whole
  // for the expected names, then every strict prefix is decoded.
  const Bytes sorted = {0x07, 0x28, 0x00, 0x02, 0x00, 0x0A, 0x00, 0x02, 0x02, 0x00, 0x03, 0x00,
                        0x04, 0x00, 0x05, 0x00, 0x06, 0x00, 0x0B, 0x00, 0x00, 0x07, 0x00};
  const Bytes listed = {0x09, 0x03, 0x02, 0x01, 0x01, 0x00, 0x78, 0x02, 0x00, 0x00};
  const Bytes said = {0x09, 0x01, 0x02, 0x00, 0xE4, 0xB8, 0x05, 0, 0, 0, 0, 0, 0, 0};
  const struct {
    const char* name;
    Bytes frame;
    bool compressed;
  } cases[] = {
      {"nested arrays", sorted, false},
      {"list form", listed, false},
      {"text and Num", said, false},
      {"compressed", Deflated(sorted), true},
  };
  for (const auto& c : cases) {
    const DecodedMessage whole = DecodeMessage(defs, c.frame);
    ASSERT_FALSE(whole.problem.protocol_error) << c.name;
    ASSERT_FALSE(whole.module.empty()) << c.name;
    for (std::size_t size = 0; size < c.frame.size(); ++size) {
      SCOPED_TRACE(std::string(c.name) + " prefix " + std::to_string(size));
      const DecodedMessage m = DecodeMessage(defs, std::span<const uint8_t>(c.frame.data(), size));
      if (c.compressed || size < 2) {
        // A cut zlib stream does not inflate; a cut id is no known message.
        EXPECT_TRUE(m.module.empty() || m.action.empty());
        EXPECT_FALSE(m.problem.protocol_error);
        continue;
      }
      // A plain frame cut after its first two bytes keeps the same names and an object answer,
      // since missing field bytes are tolerated.
      EXPECT_EQ(m.module, whole.module);
      EXPECT_EQ(m.action, whole.action);
      EXPECT_EQ(JsonGetType(m.answer), kJsonObject);
    }
  }
}

TEST(MessageDecode, FrameLongerThanTheMostAllowedIsAProtocolError) {
  // One byte over kMaxFrameLength; the content does not matter.
  const Bytes frame(static_cast<std::size_t>(kMaxFrameLength) + 1, 0x00);
  EXPECT_TRUE(DecodeMessage(TestDefinitions(), frame).problem.protocol_error);
}

}  // namespace
}  // namespace protocol::testing
