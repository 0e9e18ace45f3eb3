#include <json-c/json.h>

#include <string>
#include <type_traits>
#include <variant>

#include "protocol/codec.h"
#include "protocol/field_type.h"

namespace protocol {

namespace {

using codec_detail::Description;
using codec_detail::FieldType;

constexpr std::string_view kBytesError = "BytesAvailableError";
constexpr std::string_view kNoReadError = "NoReadError-";

// A value read from the wire; texts own their bytes until they are stored.
using Read = std::variant<bool, int32_t, int64_t, double, std::string>;

// The argument views a text of `value`, which must outlive its use.
JsonArg ArgOf(const Read& value) {
  return std::visit(
      [](const auto& v) -> JsonArg {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
          return std::string_view(v);
        } else {
          return v;
        }
      },
      value);
}

JsonValue NewObject() { return JsonValue::Adopt(json_object_new_object()); }
JsonValue NewArray() { return JsonValue::Adopt(json_object_new_array()); }

Read ReadValue(ByteStream& stream, FieldType type) {
  switch (type) {
    case FieldType::kUtf:
    case FieldType::kString:
      return stream.readUTF();
    case FieldType::kNum:
      return ReadNum(stream);
    case FieldType::kInt:
      return stream.readInt();
    case FieldType::kShort:
      return int32_t{stream.readShort()};
    case FieldType::kByte:
      return int32_t{stream.readByte()};
    case FieldType::kUnsignedInt:
      return stream.readUnsignedInt();
    case FieldType::kUnsignedShort:
      return int32_t{stream.readUnsignedShort()};
    case FieldType::kUnsignedByte:
      return int32_t{stream.readUnsignedByte()};
    case FieldType::kBool:
      return stream.readBoolean();
    case FieldType::kDouble:
      return stream.readDouble();
    case FieldType::kFloat:
      return static_cast<double>(stream.readFloat());
  }
  return int32_t{0};
}

int64_t ReadCount(ByteStream& stream, FieldType count_type) {
  const Read count = ReadValue(stream, count_type);
  if (const auto* small = std::get_if<int32_t>(&count)) return *small;
  if (const auto* wide = std::get_if<int64_t>(&count)) return *wide;
  return 0;
}

class Decoder {
 public:
  Decoder(ByteStream& stream, DecodeProblem& problem) : stream_(stream), problem_(problem) {}

  JsonValue Record(const JsonValue& fields, int depth) {
    JsonValue record = NewObject();
    if (depth > kMaxRecordDepth) {
      Fail("records nest deeper than " + std::to_string(kMaxRecordDepth));
      return record;
    }
    for (const std::string& name : JsonMemberNames(fields)) {
      if (stream_.bytesAvailable() <= 0) MarkShort(record, name);
      Field(record, name, JsonGetMember(fields, name), depth);
      if (problem_.protocol_error) break;
    }
    return record;
  }

 private:
  void Fail(std::string what) {
    problem_.protocol_error = true;
    problem_.what = std::move(what);
  }

  // The member keeps the place where it was first set and ends naming the last field.
  static void MarkShort(JsonValue& record, const std::string& name) {
    const std::string key(kBytesError);
    if (JsonHasMember(record, key) == 0) {
      JsonSetMember(record, key, std::string_view(name));
    } else {
      json_object_object_add(record.node(), key.c_str(), json_object_new_string(name.c_str()));
    }
  }

  // Checked before anything is read or allocated for the elements.
  bool CountFits(int64_t count, const std::string& name) {
    if (count <= stream_.bytesAvailable()) return true;
    Fail("count " + std::to_string(count) + " of \"" + name + "\" exceeds the " +
         std::to_string(stream_.bytesAvailable()) + " bytes left");
    return false;
  }

  void Field(JsonValue& record, const std::string& name, const JsonValue& description, int depth) {
    switch (codec_detail::DescriptionOf(description)) {
      case Description::kType: {
        const std::string type_name = codec_detail::TextOf(description);
        if (const auto type = codec_detail::FieldTypeOf(type_name)) {
          JsonSetMember(record, name, ArgOf(ReadValue(stream_, *type)));
        } else {
          JsonSetMember(record, std::string(kNoReadError) + name, std::string_view(type_name));
        }
        break;
      }
      case Description::kArray:
        Array(record, name, description, depth);
        break;
      case Description::kList:
        List(record, name, description, depth);
        break;
      case Description::kOther:
        break;
    }
  }

  void Array(JsonValue& record, const std::string& name, const JsonValue& description, int depth) {
    const auto count_type =
        codec_detail::CountTypeOf(codec_detail::TextOf(JsonGetMember(description, "arrlen")));
    const int64_t count = count_type ? ReadCount(stream_, *count_type) : 0;
    if (!CountFits(count, name)) return;
    JsonValue values = NewArray();
    const JsonValue element = JsonGetMember(description, "arr");
    if (JsonGetType(element) == kJsonString) {
      const auto type = codec_detail::FieldTypeOf(codec_detail::TextOf(element));
      const std::string unread = std::string(kNoReadError) + name;
      for (int64_t i = 0; i < count; ++i) {
        JsonArrayAppend(values, {type ? ArgOf(ReadValue(stream_, *type)) : JsonArg(unread)});
      }
    } else {
      Records(values, count, element, depth);
    }
    JsonSetMember(record, name, values);
  }

  void List(JsonValue& record, const std::string& name, const JsonValue& description, int depth) {
    const int64_t count = stream_.readByte();
    if (!CountFits(count, name)) return;
    JsonValue values = NewArray();
    Records(values, count, JsonArrayElement(description, 0), depth);
    JsonSetMember(record, name, values);
  }

  void Records(JsonValue& values, int64_t count, const JsonValue& fields, int depth) {
    for (int64_t i = 0; i < count; ++i) {
      JsonArrayAppend(values, {Record(fields, depth + 1)});
      if (problem_.protocol_error) return;
    }
  }

  ByteStream& stream_;
  DecodeProblem& problem_;
};

}  // namespace

int64_t ReadNum(ByteStream& stream) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(stream.readUnsignedByte()) << (8 * i);
  return static_cast<int64_t>(bits);
}

JsonValue DecodeFields(ByteStream& stream, const JsonValue& field_object, DecodeProblem& problem) {
  stream.endian(ByteStream::kLittleEndian);
  DecodeProblem found;
  JsonValue record = Decoder(stream, found).Record(field_object, 0);
  if (found.protocol_error) problem = std::move(found);
  return record;
}

}  // namespace protocol
