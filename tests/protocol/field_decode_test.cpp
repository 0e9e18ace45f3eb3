/*
 * Checks DecodeFields, which reads a byte stream into a JSON record by a JSON field description.
 * In that description each member names a wire type, an {arrlen, arr} object for a counted array,
 * or a one-element list for records preceded by one count byte. Decode wraps the bytes in a
 * ByteStream, runs one decode, and reports the record, the DecodeProblem and the bytes still
 * unread. The cases cover scalar wire forms, nested arrays, reading past the end, counts larger
 * than the bytes left, a cap on values that take no bytes, and a depth limit. None of them sets
 * protocol_error.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "protocol/codec.h"
#include "protocol_test_definition.h"

namespace protocol::testing {
namespace {

// Result of one Decode call: the record that was built, what went wrong, and the stream's
// bytesAvailable after decoding.
struct Decoded {
  JsonValue record;
  DecodeProblem problem;
  int left;  // bytes not consumed
};

// The bytes are moved into the stream, so the caller's copy is given up. left is read after
// decoding, so any value above 0 means the description stopped short of the input.
Decoded Decode(const JsonValue& fields, Bytes bytes) {
  ByteStream stream;
  stream.setData(std::move(bytes));
  Decoded d;
  d.record = DecodeFields(stream, fields, d.problem);
  d.left = stream.bytesAvailable();
  return d;
}

// 0xC8 reads as -56 for Byte and 200 for UnsignedByte. UnsignedInt comes out as a 64-bit JSON
// integer because 4294967295 does not fit an int. Num is eight bytes little-endian: 0x05 with 0x01
// in byte 5 gives 5 + 2^40 = 1099511627781, and 0x20 in byte 6 gives 2^53 + 1. Bool 0x02 reads
// true, so a nonzero byte other than 1 still counts. UTF and String take a two-byte length, then
// that many bytes.
TEST(FieldDecode, EachTypeReadsItsWireForm) {
  const struct {
    const char* type;
    Bytes bytes;
    int json_type;
    const char* value;
  } cases[] = {
      {"Byte", {0xC8}, kJsonInt, "-56"},
      {"UnsignedByte", {0xC8}, kJsonInt, "200"},
      {"Short", {0xFF, 0xFF}, kJsonInt, "-1"},
      {"UnsignedShort", {0xFF, 0xFF}, kJsonInt, "65535"},
      {"Int", {0xFE, 0xFF, 0xFF, 0xFF}, kJsonInt, "-2"},
      {"UnsignedInt", {0xFF, 0xFF, 0xFF, 0xFF}, kJsonInt64, "4294967295"},
      {"Num", {0x01, 0, 0, 0, 0, 0, 0, 0}, kJsonInt64, "1"},
      {"Num", {0x05, 0, 0, 0, 0, 0x01, 0, 0}, kJsonInt64, "1099511627781"},
      {"Num", {0x01, 0, 0, 0, 0, 0, 0x20, 0}, kJsonInt64, "9007199254740993"},
      {"Float", {0x00, 0x00, 0xC0, 0x3F}, kJsonDouble, "1.5"},
      {"Double", {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, kJsonDouble, "1.5"},
      {"Bool", {0x02}, kJsonBool, "true"},
      {"Bool", {0x00}, kJsonBool, "false"},
      {"UTF", {0x03, 0x00, 0x61, 0x62, 0x63}, kJsonString, "abc"},
      {"UTF", {0x00, 0x00}, kJsonString, ""},
      {"String", {0x06, 0x00, 0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87}, kJsonString, "中文"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Builds the description {"v": "<type>"} as text and parses it.
    const Decoded d = Decode(Parsed(std::string(R"({"v": ")") + c.type + R"("})"), c.bytes);
    const JsonValue v = JsonGetMember(d.record, "v");
    EXPECT_EQ(JsonGetType(v), c.json_type);
    // Doubles are compared as numbers because their text carries trailing zeros; 1.5 prints as
    // 1.500000.
    if (c.json_type == kJsonDouble) {
      EXPECT_EQ(JsonAsDouble(v), std::stod(c.value));
    } else {
      EXPECT_EQ(JsonAsText(v), c.value);
    }
    // Each case consumes every byte it was given.
    EXPECT_EQ(d.left, 0);
    EXPECT_FALSE(d.problem.protocol_error);
  }
}

// 2^53 + 1 has no exact double, so this shows Num stays an integer, both in WriteNum/ReadNum and
// in the decoded record read through JsonMemberInt64.
TEST(FieldDecode, NumAboveDoublePrecisionStaysExact) {
  constexpr int64_t kValue = 9007199254740993;  // 2^53 + 1
  ByteStream stream;
  WriteNum(stream, kValue);
  // Rewinds the stream so that ReadNum sees the bytes WriteNum just wrote.
  stream.position(0);
  EXPECT_EQ(ReadNum(stream), kValue);
  const Decoded d = Decode(Parsed(R"({"v": "Num"})"), stream.getData());
  EXPECT_EQ(JsonMemberInt64(d.record, "v"), kValue);
}

// Records are compared as JsonToText output, so member order matters. A negative count (0xFE is
// -2, and 0xFF in the list form) gives an empty array, and the next field reads the following
// byte. With arrlen "Long" nothing is read and the array is empty. A scalar "Long" becomes a
// member "NoReadError-<name>" holding the type name, and each "Long" element becomes the string
// "NoReadError-<array name>". An object with arrlen but no arr adds no member and reads nothing.
TEST(FieldDecode, RecordsReadAsJson) {
  const struct {
    const char* fields;
    Bytes bytes;
    const char* json;
  } cases[] = {
      {"{}", {0x01, 0x02}, "{}"},
      // Nested arrays of records, each array complete before the next field.
      {R"({"result": "Byte", "items": {"arrlen": "UnsignedShort", "arr": {"item_id": "Short",
          "infos": {"arrlen": "UnsignedByte", "arr": {"num": "Short", "pos": "Short"}},
          "num": "Short"}}})",
       {0x00, 0x02, 0x00, 0x0A, 0x00, 0x02, 0x02, 0x00, 0x03, 0x00, 0x04,
        0x00, 0x05, 0x00, 0x06, 0x00, 0x0B, 0x00, 0x00, 0x07, 0x00},
       R"({"result":0,"items":[{"item_id":10,"infos":[{"num":2,"pos":3},{"num":4,"pos":5}],)"
       R"("num":6},{"item_id":11,"infos":[],"num":7}]})"},
      {R"({"c": {"arrlen": "Byte", "arr": "Byte"}})", {0x02, 0xFF, 0x01}, R"({"c":[-1,1]})"},
      {R"({"c": {"arrlen": "Byte", "arr": "Byte"}, "z": "Byte"})",
       {0xFE, 0x09},
       R"({"c":[],"z":9})"},
      {R"({"x": {"arrlen": "Long", "arr": "Short"}, "after": "Byte", "l": "Long", "t": "Byte"})",
       {0x09, 0x08},
       R"({"x":[],"after":9,"NoReadError-l":"Long","t":8})"},
      {R"({"c": {"arrlen": "Byte", "arr": "Long"}, "z": "Byte"})",
       {0x02, 0x07, 0x08},
       R"({"c":["NoReadError-c","NoReadError-c"],"z":7})"},
      {R"({"c": {"arrlen": "Byte"}, "z": "Byte"})", {0x04}, R"({"z":4})"},
      {R"({"recs": [{"a": "Byte", "name": "UTF"}]})",
       {0x02, 0x01, 0x01, 0x00, 0x78, 0x02, 0x00, 0x00},
       R"({"recs":[{"a":1,"name":"x"},{"a":2,"name":""}]})"},
      {R"({"recs": [{"a": "Byte"}], "z": "Byte"})", {0xFF, 0x03}, R"({"recs":[],"z":3})"},
  };
  // The unreadable "Long" cases still do not count as protocol errors.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const Decoded d = Decode(Parsed(c.fields), c.bytes);
    EXPECT_EQ(JsonToText(d.record), c.json);
    EXPECT_FALSE(d.problem.protocol_error);
  }
}

// Once the bytes run out, reading goes on with 0 and empty strings, and the record gains a
// BytesAvailableError member. The output order shows that this member is placed at the first field
// short of bytes, and its value becomes the last such field. In the first case a = 7, and b, c and
// d all lack bytes, so "d" is named right after a. A Short with a single byte still reads 7 from
// it and is not named. When a short field lies inside an array element, the error member goes in
// that element.
TEST(FieldDecode, ShortAnswerNamesTheLastFieldWithoutBytes) {
  const struct {
    const char* fields;
    Bytes bytes;
    const char* json;
  } cases[] = {
      {R"({"a": "Byte", "b": "Short", "c": "UTF", "d": "Num"})",
       {0x07},
       R"({"a":7,"BytesAvailableError":"d","b":0,"c":"","d":0})"},
      {R"({"a": "Short", "b": "Byte"})", {0x07}, R"({"a":7,"BytesAvailableError":"b","b":0})"},
      {R"({"a": {"arrlen": "Byte", "arr": "Int"}, "b": [{"x": "Byte"}]})",
       {},
       R"({"BytesAvailableError":"b","a":[],"b":[]})"},
      // The element that ran out holds its own error member.
      {R"({"r": {"arrlen": "Byte", "arr": {"x": "Byte", "y": "Byte"}}})",
       {0x01, 0x05},
       R"({"r":[{"x":5,"BytesAvailableError":"y","y":0}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const Decoded d = Decode(Parsed(c.fields), c.bytes);
    EXPECT_EQ(JsonToText(d.record), c.json);
    EXPECT_FALSE(d.problem.protocol_error);
  }
}

// A count no bytes could fill is capped by the bytes left; what follows reads past the end
// by the tolerant rule, and the answer stays an ordinary object.
TEST(FieldDecode, CountAboveTheBytesLeftIsCappedByThem) {
  // In each case problem.what mentions "count" while protocol_error stays false. 0xFFFF = 65535
  // elements shrink to the 3 bytes left, so z then reads past the end. An Int count of 2 over one
  // remaining byte caps at 1 element; "Long" elements take no bytes, so that byte is still unread
  // and left is 1. In the list form 0x7F = 127 records cap at 3. In the nested case the second
  // element's count of 9 caps at the single byte 0x05.
  const struct {
    const char* fields;
    Bytes bytes;
    const char* json;
    int left = 0;  // elements of "Long" take no bytes
  } cases[] = {
      {R"({"a": "Byte", "c": {"arrlen": "UnsignedShort", "arr": "Byte"}, "z": "Byte"})",
       {0x01, 0xFF, 0xFF, 0x01, 0x02, 0x03},
       R"({"a":1,"c":[1,2,3],"BytesAvailableError":"z","z":0})"},
      {R"({"c": {"arrlen": "UnsignedInt", "arr": {"x": "Byte"}}})",
       {0xFF, 0xFF, 0xFF, 0xFF, 0x01},
       R"({"c":[{"x":1}]})"},
      {R"({"c": {"arrlen": "Int", "arr": "Long"}})",
       {0x02, 0x00, 0x00, 0x00, 0x01},
       R"({"c":["NoReadError-c"]})",
       1},
      {R"({"recs": [{"a": "Byte"}]})",
       {0x7F, 0x01, 0x02, 0x03},
       R"({"recs":[{"a":1},{"a":2},{"a":3}]})"},
      // Found inside a nested record: the rest of the answer is still read.
      {R"({"r": {"arrlen": "Byte", "arr": {"x": "Byte", "c": {"arrlen": "Byte", "arr": "Byte"}}},
          "z": "Byte"})",
       {0x02, 0x01, 0x00, 0x02, 0x09, 0x05},
       R"({"r":[{"x":1,"c":[]},{"x":2,"c":[5]}],"BytesAvailableError":"z","z":0})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const Decoded d = Decode(Parsed(c.fields), c.bytes);
    EXPECT_FALSE(d.problem.protocol_error);
    // The cap is reported only through the message text; decoding is not marked as a protocol
    // error.
    EXPECT_NE(d.problem.what.find("count"), std::string::npos) << d.problem.what;
    EXPECT_EQ(JsonToText(d.record), c.json);
    EXPECT_EQ(d.left, c.left);
  }
}

// Every value of a decoded record, the record itself included.
int64_t CountValues(const JsonValue& v) {
  // Counts v itself as 1 and adds the count of every element and member, so [1,{"a":2}] gives 4.
  int64_t n = 1;
  if (JsonGetType(v) == kJsonArray) {
    for (int i = 0; i < JsonArrayLength(v); ++i) n += CountValues(JsonArrayElement(v, i));
  } else if (JsonGetType(v) == kJsonObject) {
    for (const std::string& name : JsonMemberNames(v)) n += CountValues(JsonGetMember(v, name));
  }
  return n;
}

// Values without bytes of their own cannot multiply: elements that take none, or wide
// records read past the end. Capped by the bytes left alone, the first would make about
// 180,000 values, the second 5 per byte.
TEST(FieldDecode, ValuesWithoutBytesStayWithinTheAnswersAllowance) {
  Bytes zero_width = {0x2C, 0x01, 0, 0};  // 300 records, each with a count of 2^31 - 1
  for (int i = 0; i < 300; ++i) zero_width.insert(zero_width.end(), {0xFF, 0xFF, 0xFF, 0x7F});
  Bytes wide = {0xFF, 0xFF, 0xFF, 0x7F};  // 2^31 - 1 records of four Ints, 1,000 bytes
  wide.resize(4 + 1000, 0x01);
  // Both inputs claim 2^31 - 1 items and are read against an allowance of about two values per
  // input byte.
  const struct {
    const char* name;
    const char* fields;
    Bytes bytes;
  } cases[] = {
      {"elements of no bytes",
       R"({"o": {"arrlen": "Int", "arr": {"n": {"arrlen": "Int", "arr": "Long"}}}})", zero_width},
      {"wide records past the end",
       R"({"r": {"arrlen": "Int", "arr": {"a": "Int", "b": "Int", "c": "Int", "d": "Int"}}})",
       wide},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // For zero_width, 4 + 300 * 4 = 1204 bytes give an allowance of 2408 values plus kSpareValues.
    // For wide, 1004 bytes give 2008.
    const auto size = static_cast<int64_t>(c.bytes.size());
    const Decoded d = Decode(Parsed(c.fields), c.bytes);
    const int64_t values = CountValues(d.record);
    // A few over: the record under way still gets its fields.
    EXPECT_LE(values, 2 * size + kSpareValues + 8);
    EXPECT_GT(values, 2 * size);  // the allowance is spent, not refused
    EXPECT_FALSE(d.problem.protocol_error);
    // Spending the allowance leaves a message in problem.what without making it a protocol error.
    EXPECT_FALSE(d.problem.what.empty());
  }
}

// The same bytes serve both depths. They are kMaxRecordDepth + 1 bytes of 0x01 and then 0x05, and
// the deepest allowed description reads all but the last byte.
TEST(FieldDecode, RecordsNestedTooDeepStayEmpty) {
  Bytes bytes(kMaxRecordDepth + 1, 0x01);
  bytes.push_back(0x05);
  const Decoded deepest = Decode(NestedFieldObject(kMaxRecordDepth), bytes);
  // The deepest allowed nesting reports nothing at all.
  EXPECT_TRUE(deepest.problem.what.empty());
  EXPECT_EQ(deepest.left, 1);
  const Decoded deeper = Decode(NestedFieldObject(kMaxRecordDepth + 1), bytes);
  EXPECT_FALSE(deeper.problem.protocol_error);
  EXPECT_NE(deeper.problem.what.find("deeper"), std::string::npos) << deeper.problem.what;
  // The innermost record, too deep, read nothing: its byte is left.
  EXPECT_EQ(deeper.left, 1);
}

}  // namespace
}  // namespace protocol::testing
