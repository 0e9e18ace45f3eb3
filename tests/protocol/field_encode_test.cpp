/*
 * Checks EncodeFields, which writes a JSON params object as bytes by the same field descriptions
 * the decoder reads, and returns false when a value cannot be written. Encode runs one call on a
 * fresh ByteStream and returns the flag together with the stream's bytes. Its string overload
 * parses both texts first. The cases cover each type's wire form and numeric narrowing, refusal of
 * values of the wrong JSON kind, missing parameters, counted arrays and the list form, counts too
 * large for their width, and the record depth limit.
 */
#include <gtest/gtest.h>

#include <string>

#include "protocol/codec.h"
#include "protocol_test_definition.h"

namespace protocol::testing {
namespace {

// Writes `params` by `fields`; the written bytes, or nothing when refused.
struct Written {
  bool ok;
  Bytes bytes;
};

// The bytes are taken from the stream whatever ok says; the tests that refuse check only ok.
Written Encode(const JsonValue& fields, const JsonValue& params) {
  ByteStream stream;
  const bool ok = EncodeFields(stream, params, fields);
  return {ok, stream.getData()};
}

Written Encode(std::string_view fields, std::string_view params) {
  return Encode(Parsed(fields), Parsed(params));
}

// Numbers keep only the bytes of the type's width: Int 4294967297 = 2^32 + 1 writes 1, and
// UnsignedInt -1 writes four 0xFF. Fractions are cut toward zero, so 3.9 writes 3 and -3.9 writes
// -3. Num writes -1 as 0 rather than wrapping it. Float 1e39 is beyond float range and comes out
// as positive infinity. Bool true writes 1. "Long" and an unknown type name write nothing and
// still succeed.
TEST(FieldEncode, EachTypeHasItsWireForm) {
  const struct {
    const char* type;
    const char* value;
    Bytes bytes;
  } cases[] = {
      {"Byte", "200", {0xC8}},
      {"Byte", "-1", {0xFF}},
      {"UnsignedByte", "200", {0xC8}},
      {"Short", "-2", {0xFE, 0xFF}},
      {"UnsignedShort", "65535", {0xFF, 0xFF}},
      {"Int", "-2", {0xFE, 0xFF, 0xFF, 0xFF}},
      {"Int", "4294967297", {0x01, 0x00, 0x00, 0x00}},
      {"Int", "3.9", {0x03, 0x00, 0x00, 0x00}},
      {"Int", "-3.9", {0xFD, 0xFF, 0xFF, 0xFF}},
      {"UnsignedInt", "4294967295", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"UnsignedInt", "-1", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"Num", "1", {0x01, 0, 0, 0, 0, 0, 0, 0}},
      {"Num", "0", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"Num", "-1", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"Num", "5.7", {0x05, 0, 0, 0, 0, 0, 0, 0}},
      {"Num", "1099511627781", {0x05, 0, 0, 0, 0, 0x01, 0, 0}},
      {"Num", "9007199254740993", {0x01, 0, 0, 0, 0, 0, 0x20, 0}},
      {"Float", "1.5", {0x00, 0x00, 0xC0, 0x3F}},
      {"Float", "1e39", {0x00, 0x00, 0x80, 0x7F}},
      {"Double", "1.5", {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      {"Bool", "true", {0x01}},
      {"Bool", "false", {0x00}},
      {"UTF", "\"abc\"", {0x03, 0x00, 0x61, 0x62, 0x63}},
      {"UTF", "\"\"", {0x00, 0x00}},
      {"UTF", "\"中文\"", {0x06, 0x00, 0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87}},
      {"String", "\"ab\"", {0x02, 0x00, 0x61, 0x62}},
      {"Long", "7", {}},
      {"NoSuchType", "7", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.value);
    // Builds {"v": "<type>"} and {"v": <value>}, with the value pasted in as raw JSON text.
    const Written w = Encode(std::string(R"({"v": ")") + c.type + R"("})",
                             std::string(R"({"v": )") + c.value + "}");
    EXPECT_TRUE(w.ok);
    EXPECT_EQ(w.bytes, c.bytes);
  }
}

// Strings are refused for numeric types and Bool, a number or false for string types, true for
// Byte, 1 for Bool, and {} or [1] for scalars. Each of these makes the whole call return false.
TEST(FieldEncode, ValueOfTheWrongKindIsRefused) {
  const struct {
    const char* type;
    const char* value;
  } cases[] = {
      {"Int", "\"5\""},         {"Num", "\"1\""},  {"Byte", "true"},
      {"Short", "{}"},          {"Double", "[1]"}, {"UTF", "5"},
      {"String", "false"},      {"Bool", "1"},     {"Bool", "\"true\""},
      {"UnsignedInt", "\"x\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.value);
    EXPECT_FALSE(Encode(std::string(R"({"v": ")") + c.type + R"("})",
                        std::string(R"({"v": )") + c.value + "}")
                     .ok);
  }
}

// A missing or null member stops its record where it falls, and the call still succeeds. In the
// first case a is written but c is not, though c is present. Params that are not an object write
// nothing. Inside an array the stop stays local to that element: the count byte still says 3, and
// the later elements and z are written.
TEST(FieldEncode, MissingParameterEndsItsRecordOnly) {
  const struct {
    const char* fields;
    const char* params;
    Bytes bytes;
  } cases[] = {
      {R"({"a": "Byte", "b": "Short", "c": "Byte"})", R"({"a": 1, "c": 3})", {0x01}},
      {R"({"a": "Byte", "b": "Short"})", R"({"b": 2})", {}},
      {R"({"a": "Byte", "b": "Short"})", R"({"a": 1, "b": null})", {0x01}},
      {R"({"a": "Byte"})", "[1]", {}},
      // The second element lacks "b": its record stops, the array goes on.
      {R"({"r": {"arrlen": "Byte", "arr": {"a": "Byte", "b": "Byte"}}, "z": "Byte"})",
       R"({"r": [{"a": 1, "b": 2}, {"a": 3}, {"a": 4, "b": 5}], "z": 9})",
       {0x03, 0x01, 0x02, 0x03, 0x04, 0x05, 0x09}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params);
    const Written w = Encode(c.fields, c.params);
    EXPECT_TRUE(w.ok);
    EXPECT_EQ(w.bytes, c.bytes);
  }
}

// The count is written first in the width and byte order of arrlen, then each element. A value
// that is not an array writes a count of 0 and nothing more. With arrlen "Long" no count is
// written but the elements are; with arr "Long" only the count is. The list form writes one count
// byte and then each record.
TEST(FieldEncode, ArraysWriteTheirCountThenTheirElements) {
  const struct {
    const char* fields;
    const char* params;
    Bytes bytes;
  } cases[] = {
      {R"({"c": {"arrlen": "UnsignedShort", "arr": "Byte"}})",
       R"({"c": [1, -1, 200]})",
       {0x03, 0x00, 0x01, 0xFF, 0xC8}},
      {R"({"c": {"arrlen": "Int", "arr": "UTF"}})",
       R"({"c": ["a"]})",
       {0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x61}},
      // Not an array: a count of 0.
      {R"({"c": {"arrlen": "Byte", "arr": "Short"}, "d": "Byte"})",
       R"({"c": 5, "d": 6})",
       {0x00, 0x06}},
      // No count type: no count, the elements all the same.
      {R"({"c": {"arrlen": "Long", "arr": "Short"}, "d": "Byte"})",
       R"({"c": [1, 2], "d": 9})",
       {0x01, 0x00, 0x02, 0x00, 0x09}},
      {R"({"c": {"arrlen": "Byte", "arr": "Long"}})", R"({"c": [1, 2]})", {0x02}},
      // An object without both members is skipped and reads nothing.
      {R"({"c": {"arrlen": "Byte"}, "d": "Byte"})", R"({"c": [1], "d": 4})", {0x04}},
      {R"({"recs": [{"a": "Byte", "name": "UTF"}]})",
       R"({"recs": [{"a": 1, "name": "x"}, {"a": 2, "name": ""}]})",
       {0x02, 0x01, 0x01, 0x00, 0x78, 0x02, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fields) + " " + c.params);
    const Written w = Encode(c.fields, c.params);
    EXPECT_TRUE(w.ok);
    EXPECT_EQ(w.bytes, c.bytes);
  }
}

// A JSON array of `n` zeros.
std::string Zeros(int n) {
  // Zeros(3) gives [0,0,0] and Zeros(0) gives [].
  std::string text = "[";
  for (int i = 0; i < n; ++i) text += i == 0 ? "0" : ",0";
  return text + "]";
}

// A count the server would read back wrapped or negative makes it misread the rest.
TEST(FieldEncode, CountTooLargeForItsWidthIsRefused) {
  // Counts are checked against the range of arrlen read as its own signedness: Byte allows 127,
  // UnsignedByte 255, Short 32767 and UnsignedShort 65535. The list form's byte allows 127.
  // Elements are "Long", so only the count decides.
  const struct {
    const char* fields;
    int count;
    bool ok;
  } cases[] = {
      {R"({"c": {"arrlen": "UnsignedByte", "arr": "Long"}})", 255, true},
      {R"({"c": {"arrlen": "UnsignedByte", "arr": "Long"}})", 256, false},
      {R"({"c": {"arrlen": "Byte", "arr": "Long"}})", 127, true},
      {R"({"c": {"arrlen": "Byte", "arr": "Long"}})", 128, false},
      {R"({"c": {"arrlen": "Byte", "arr": "Long"}})", 255, false},
      {R"({"c": {"arrlen": "Byte", "arr": "Long"}})", 256, false},
      {R"({"c": {"arrlen": "Short", "arr": "Long"}})", 256, true},
      {R"({"c": {"arrlen": "Short", "arr": "Long"}})", 32767, true},
      {R"({"c": {"arrlen": "Short", "arr": "Long"}})", 32768, false},
      {R"({"c": {"arrlen": "UnsignedShort", "arr": "Long"}})", 65535, true},
      {R"({"c": {"arrlen": "UnsignedShort", "arr": "Long"}})", 65536, false},
      // The list form's count byte is read back signed as well.
      {R"({"c": [{"a": "Byte"}]})", 127, true},
      {R"({"c": [{"a": "Byte"}]})", 128, false},
      {R"({"c": [{"a": "Byte"}]})", 255, false},
      {R"({"c": [{"a": "Byte"}]})", 256, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fields) + " " + std::to_string(c.count));
    // Only ok is compared; the bytes of a refused call are not checked.
    EXPECT_EQ(Encode(c.fields, R"({"c": )" + Zeros(c.count) + "}").ok, c.ok);
  }
}

// Refusal reaches into arrays, for scalar elements and for fields of record elements alike.
TEST(FieldEncode, ElementOfTheWrongKindIsRefused) {
  EXPECT_FALSE(Encode(R"({"c": {"arrlen": "Byte", "arr": "Byte"}})", R"({"c": [1, "x"]})").ok);
  EXPECT_FALSE(
      Encode(R"({"c": {"arrlen": "Byte", "arr": {"a": "UTF"}}})", R"({"c": [{"a": 1}]})").ok);
}

// At kMaxRecordDepth the nested params write kMaxRecordDepth bytes of 0x01 and then 0x05. One
// level deeper the whole call fails, whereas the decoder only leaves the too-deep record empty.
TEST(FieldEncode, RecordsNestedTooDeepAreRefused) {
  const Written deepest = Encode(NestedFieldObject(kMaxRecordDepth), NestedParams(kMaxRecordDepth));
  EXPECT_TRUE(deepest.ok);
  Bytes expected(kMaxRecordDepth, 0x01);
  expected.push_back(0x05);
  EXPECT_EQ(deepest.bytes, expected);
  EXPECT_FALSE(
      Encode(NestedFieldObject(kMaxRecordDepth + 1), NestedParams(kMaxRecordDepth + 1)).ok);
}

}  // namespace
}  // namespace protocol::testing
