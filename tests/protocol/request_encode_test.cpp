/*
 * Checks the request encoder against the test definitions. EncodeRequestFrame returns a frame that
 * opens with a 4-byte little-endian length of what follows: module id, action id, the fields in
 * layout order, then the trailer. EncodeRequestItem returns the same bytes without that length. A
 * module or action without an id encodes as 0, and params that do not parse send no fields. A
 * value of the wrong kind makes both encoders fail with no bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "protocol/codec.h"
#include "protocol_test_definition.h"

namespace protocol::testing {
namespace {

// Ends every expected frame as 04 03 02 01, which shows the trailer is written little-endian.
constexpr int32_t kTrailer = 0x01020304;

TEST(RequestEncode, FramesCarryLengthIdsFieldsAndTrailer) {
  const ProtocolDefinitions defs = TestDefinitions();
  // Worked example, Equipment.148: length 0x0A covers the 10 bytes that follow. Module 0x3E is 62,
  // action 0x56 is the 86 that the name "148" maps to, and item_id -2 is FE FF FF FF. In Test.Say,
  // the UTF field is written as a 2-byte length (02 00) followed by "ab", and the Num field takes
  // 8 bytes.
  const struct {
    const char* module;
    const char* action;
    const char* params;
    Bytes frame;
  } cases[] = {
      {"Player", "Check", "{}", {0x06, 0, 0, 0, 0xBB, 0x02, 0x04, 0x03, 0x02, 0x01}},
      {"Nowhere", "Check", "{}", {0x06, 0, 0, 0, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01}},
      {"Player", "Nothing", "{'a':1}", {0x06, 0, 0, 0, 0xBB, 0x00, 0x04, 0x03, 0x02, 0x01}},
      {"Equipment",
       "148",
       "{'item_id':-2}",
       {0x0A, 0, 0, 0, 0x3E, 0x56, 0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01}},
      {"Test", "Say", "{'name':'ab','n':2}", {0x12, 0,    0,    0,    0x09, 0x01, 0x02, 0x00,
                                              0x61, 0x62, 0x02, 0,    0,    0,    0,    0,
                                              0,    0,    0x04, 0x03, 0x02, 0x01}},
      // The apostrophe became a quote, so the text does not parse: no fields.
      {"Test", "Say", "{'name':'it's'}", {0x06, 0, 0, 0, 0x09, 0x01, 0x04, 0x03, 0x02, 0x01}},
      {"Test", "Say", "not json", {0x06, 0, 0, 0, 0x09, 0x01, 0x04, 0x03, 0x02, 0x01}},
      // A missing field ends the record; the trailer still follows.
      {"Test", "Say", "{'n':2}", {0x06, 0, 0, 0, 0x09, 0x01, 0x04, 0x03, 0x02, 0x01}},
      {"Item",
       "Sort_item",
       "{'is_bag':1,'items':[{'item_id':10,'original_pos_infos':[{'num':2,'pos':3},"
       "{'num':4,'pos':5}],'num':6},{'item_id':11,'original_pos_infos':[],'num':7}]}",
       {0x1A, 0,    0,    0,    0x07, 0x28, 0x01, 0x02, 0x0A, 0x00, 0x02, 0x02, 0x00, 0x03, 0x00,
        0x04, 0x00, 0x05, 0x00, 0x06, 0x00, 0x0B, 0x00, 0x00, 0x07, 0x00, 0x04, 0x03, 0x02, 0x01}},
  };
  // The scope trace names the failing case, since all cases share one test.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.module) + "." + c.action + " " + c.params);
    const EncodedRequest frame = EncodeRequestFrame(defs, c.module, c.action, c.params, kTrailer);
    EXPECT_TRUE(frame.ok);
    EXPECT_EQ(frame.bytes, c.frame);
    const EncodedRequest item = EncodeRequestItem(defs, c.module, c.action, c.params, kTrailer);
    EXPECT_TRUE(item.ok);
    // The item bytes must be exactly the frame minus its 4-byte length prefix.
    EXPECT_EQ(item.bytes, Bytes(c.frame.begin() + 4, c.frame.end()));
  }
}

// The params text comes back with every single quote turned into a double quote, even the
// apostrophe inside 'it's'. That is why this text no longer parses.
TEST(RequestEncode, ParamsAreKeptWithQuotesReplaced) {
  const EncodedRequest r =
      EncodeRequestFrame(TestDefinitions(), "Test", "Say", "{'name':'it's'}", 0);
  EXPECT_EQ(r.params, R"({"name":"it"s"})");
}

// A number where Say expects UTF, or a string where it expects Num, fails the whole request: no
// bytes at all, not a partial frame.
TEST(RequestEncode, ValueOfTheWrongKindYieldsNothingToSend) {
  const ProtocolDefinitions defs = TestDefinitions();
  for (const char* params : {"{'name':5}", "{'name':'a','n':'7'}"}) {
    SCOPED_TRACE(params);
    const EncodedRequest frame = EncodeRequestFrame(defs, "Test", "Say", params, kTrailer);
    EXPECT_FALSE(frame.ok);
    EXPECT_TRUE(frame.bytes.empty());
    EXPECT_FALSE(EncodeRequestItem(defs, "Test", "Say", params, kTrailer).ok);
  }
}

}  // namespace
}  // namespace protocol::testing
