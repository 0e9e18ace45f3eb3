/*
 * Encodes a JSON parameter record into a little-endian byte stream, laid out as a field object
 * describes it. EncodeFields starts EncodeRecord at depth zero. EncodeRecord walks the
 * description's member names in order and hands each member to one writer: WriteValue for a type
 * name, EncodeArray for an {"arrlen","arr"} object, and EncodeList for a list. The array and list
 * writers call EncodeRecord again, one level deeper, for nested records. Any writer returns false
 * on a value of the wrong JSON type, a count too big for its field, or nesting past
 * kMaxRecordDepth, and every caller stops at once.
 */
#include <cfloat>
#include <cmath>

#include "protocol/codec.h"
#include "protocol/field_type.h"

namespace protocol {

namespace {

using codec_detail::Description;
using codec_detail::FieldType;

// Integer and double nodes count as numbers, so a bool or a string under a numeric type makes
// WriteValue fail.
bool IsNumber(const JsonValue& v) {
  const int type = JsonGetType(v);
  return type == kJsonInt || type == kJsonInt64 || type == kJsonDouble;
}

// A double outside float's range has no defined conversion; it saturates instead.
float ToFloat(double d) {
  // HUGE_VALF is float infinity, so 1e300 is written as +inf; NaN fails both tests and goes to the
  // cast.
  if (d > FLT_MAX) return HUGE_VALF;
  if (d < -FLT_MAX) return -HUGE_VALF;
  return static_cast<float>(d);
}

// Low bits of the value, as the wire keeps them.
void WriteInteger(ByteStream& stream, FieldType type, int64_t n) {
  // For example, 300 as kByte writes 300 & 0xFF = 0x2C. Signed and unsigned kinds of one width
  // write the same bytes.
  switch (type) {
    case FieldType::kNum:
      WriteNum(stream, n);
      break;
    case FieldType::kInt:
      stream.writeInt(static_cast<int32_t>(n));
      break;
    case FieldType::kUnsignedInt:
      stream.writeUnsignedInt(n & 0xFFFFFFFF);
      break;
    case FieldType::kShort:
    case FieldType::kUnsignedShort:
      stream.writeUnsignedShort(static_cast<int>(n & 0xFFFF));
      break;
    case FieldType::kByte:
    case FieldType::kUnsignedByte:
      stream.writeByte(static_cast<int>(n & 0xFF));
      break;
    // The non-integer types write nothing here; WriteValue handles them before this point.
    default:
      break;
  }
}

bool WriteValue(ByteStream& stream, FieldType type, const JsonValue& value) {
  switch (type) {
    case FieldType::kUtf:
    case FieldType::kString:
      // Only a JSON string fits a text type; a number is not turned into text.
      if (JsonGetType(value) != kJsonString) return false;
      stream.writeUTF(JsonAsText(value));
      return true;
    case FieldType::kBool:
      if (JsonGetType(value) != kJsonBool) return false;
      stream.writeBoolean(JsonAsInt(value) != 0);
      return true;
    case FieldType::kDouble:
      if (!IsNumber(value)) return false;
      stream.writeDouble(JsonAsDouble(value));
      return true;
    case FieldType::kFloat:
      if (!IsNumber(value)) return false;
      stream.writeFloat(ToFloat(JsonAsDouble(value)));
      return true;
    // The seven integer types, kNum among them, arrive here.
    default:
      if (!IsNumber(value)) return false;
      // Integers stay exact; a fraction is cut toward zero.
      WriteInteger(stream, type, JsonAsInt64(value));
      return true;
  }
}

// Arrays and lists of records call back into this function.
bool EncodeRecord(ByteStream& stream, const JsonValue& params, const JsonValue& fields, int depth);

bool EncodeArray(ByteStream& stream, const JsonValue& values, const JsonValue& description,
                 int depth) {
  const int count = JsonArrayLength(values);
  const auto count_type =
      codec_detail::CountTypeOf(codec_detail::TextOf(JsonGetMember(description, "arrlen")));
  // If "arrlen" names no count type, no count is written, yet the elements still are.
  if (count_type) {
    // A wrapped count would make the peer misread everything after it.
    if (count > codec_detail::MaxCount(*count_type)) return false;
    WriteInteger(stream, *count_type, count);
  }
  const JsonValue element = JsonGetMember(description, "arr");
  if (JsonGetType(element) == kJsonString) {
    const auto type = codec_detail::FieldTypeOf(codec_detail::TextOf(element));
    // An unknown element type writes no elements, but the count is already in the stream.
    if (!type) return true;
    for (int i = 0; i < count; ++i) {
      if (!WriteValue(stream, *type, JsonArrayElement(values, i))) return false;
    }
    return true;
  }
  // A non-string "arr" is the record layout used for every element.
  for (int i = 0; i < count; ++i) {
    if (!EncodeRecord(stream, JsonArrayElement(values, i), element, depth + 1)) return false;
  }
  return true;
}

bool EncodeList(ByteStream& stream, const JsonValue& values, const JsonValue& description,
                int depth) {
  const int count = JsonArrayLength(values);
  if (count > 0x7F) return false;  // the one count byte is read back signed
  stream.writeByte(count);
  // The first entry of the list description is the layout for every value; any later entries are
  // not used.
  const JsonValue record = JsonArrayElement(description, 0);
  for (int i = 0; i < count; ++i) {
    if (!EncodeRecord(stream, JsonArrayElement(values, i), record, depth + 1)) return false;
  }
  return true;
}

bool EncodeRecord(ByteStream& stream, const JsonValue& params, const JsonValue& fields, int depth) {
  // Checked before any byte of this record is written.
  if (depth > kMaxRecordDepth) return false;
  stream.endian(ByteStream::kLittleEndian);
  // The description's member order fixes the order on the wire, which the reader must follow.
  for (const std::string& name : JsonMemberNames(fields)) {
    // A missing parameter ends the record; what was written stays.
    if (JsonHasMember(params, name) == 0) break;
    const JsonValue description = JsonGetMember(fields, name);
    const JsonValue value = JsonGetMember(params, name);
    bool ok = true;
    switch (codec_detail::DescriptionOf(description)) {
      case Description::kType:
        // An unknown type name writes nothing, and the field is skipped without failing.
        if (const auto type = codec_detail::FieldTypeOf(codec_detail::TextOf(description))) {
          ok = WriteValue(stream, *type, value);
        }
        break;
      case Description::kArray:
        ok = EncodeArray(stream, value, description, depth);
        break;
      case Description::kList:
        ok = EncodeList(stream, value, description, depth);
        break;
      case Description::kOther:
        break;
    }
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// Eight bytes, least significant first; 258 gives 02 01 00 00 00 00 00 00, and zero or any
// negative value gives eight zero bytes.
void WriteNum(ByteStream& stream, int64_t value) {
  const uint64_t bits = value > 0 ? static_cast<uint64_t>(value) : 0;
  for (int i = 0; i < 8; ++i) stream.writeByte(static_cast<int>((bits >> (8 * i)) & 0xFF));
}

bool EncodeFields(ByteStream& stream, const JsonValue& params, const JsonValue& field_object) {
  return EncodeRecord(stream, params, field_object, 0);
}

}  // namespace protocol
