#include <json-c/json.h>

#include <string>
#include <type_traits>
#include <variant>

#include "protocol/codec.h"
#include "protocol/field_type.h"
#include "protocol/json_node.h"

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

// Decoding builds every node itself, so a new node can never close a cycle: nodes go in
// directly, without the checks JsonSetMember and JsonArrayAppend make for shared values.
// A key the record holds already moves to the end, as JsonSetMember does it.
void Put(const JsonValue& record, const char* key, json_detail::NodeRef node) {
  json_object* const object = record.node();
  if (object == nullptr || node == nullptr) return;
  json_object* existing = nullptr;
  if (json_object_object_get_ex(object, key, &existing) != 0) json_object_object_del(object, key);
  if (json_object_object_add_ex(object, key, node.get(), JSON_C_OBJECT_ADD_KEY_IS_NEW) == 0) {
    node.release();  // the record owns it now
  }
}

void Append(const JsonValue& array, json_detail::NodeRef node) {
  if (array.node() == nullptr || node == nullptr) return;
  if (json_object_array_add(array.node(), node.get()) == 0) node.release();
}

json_detail::NodeRef Shared(const JsonValue& v) {
  return json_detail::NodeRef(json_object_get(v.node()));
}

// A description's type name, as codec_detail::TextOf reads it.
std::string_view TypeName(json_object* description) {
  if (json_detail::NodeType(description) != kJsonString) return {};
  return {json_object_get_string(description),
          static_cast<std::size_t>(json_object_get_string_len(description))};
}

// A member that holds JSON null counts as missing, as JsonHasMember has it.
json_object* Member(json_object* object, const char* key) {
  json_object* member = nullptr;
  return json_object_object_get_ex(object, key, &member) != 0 ? member : nullptr;
}

Description DescriptionOf(json_object* description) {
  switch (json_detail::NodeType(description)) {
    case kJsonString:
      return Description::kType;
    case kJsonArray:
      return Description::kList;
    case kJsonObject:
      return Member(description, "arrlen") != nullptr && Member(description, "arr") != nullptr
                 ? Description::kArray
                 : Description::kOther;
    default:
      return Description::kOther;
  }
}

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
  Decoder(ByteStream& stream, DecodeProblem& problem)
      : stream_(stream),
        problem_(problem),
        values_left_(2 * int64_t{stream.bytesAvailable()} + kSpareValues) {}

  JsonValue Record(json_object* fields, int depth) {
    JsonValue record = NewObject();
    if (depth > kMaxRecordDepth) {
      Note("records nest deeper than " + std::to_string(kMaxRecordDepth));
      return record;
    }
    if (json_detail::NodeType(fields) != kJsonObject) return record;
    for (lh_entry* e = lh_table_head(json_object_get_object(fields)); e != nullptr;
         e = lh_entry_next(e)) {
      const auto* name = static_cast<const char*>(lh_entry_k(e));
      if (stream_.bytesAvailable() <= 0) {
        MarkShort(record, name);
        --values_left_;
      }
      --values_left_;
      Field(record, name, static_cast<json_object*>(lh_entry_v(e)), depth);
    }
    return record;
  }

 private:
  // The first oddity names the answer's trouble; later ones add nothing new.
  void Note(std::string what) {
    if (problem_.what.empty()) problem_.what = std::move(what);
  }

  // The member keeps the place where it was first set and ends naming the last field.
  static void MarkShort(JsonValue& record, const char* name) {
    const std::string key(kBytesError);
    if (JsonHasMember(record, key) == 0) {
      JsonSetMember(record, key, std::string_view(name));
    } else {
      json_object_object_add(record.node(), key.c_str(), json_object_new_string(name));
    }
  }

  // Decided before anything is read or allocated for the elements, so no loop runs past
  // the input: a count makes at most as many elements as there are bytes left.
  int64_t Capped(int64_t count, const char* name) {
    if (count <= 0) return 0;
    const int64_t room = stream_.bytesAvailable();
    if (count > room) {
      Note("count " + std::to_string(count) + " of \"" + name + "\" exceeds the " +
           std::to_string(room) + " bytes left; " + std::to_string(room) + " read");
      return room;
    }
    return count;
  }

  // Elements read past the end, or taking no bytes, make values without bytes; an answer
  // makes at most two values per byte and a small allowance, then its arrays end early.
  bool Spend(const char* name) {
    if (values_left_ > 0) {
      --values_left_;
      return true;
    }
    Note("elements of \"" + std::string(name) + "\" exceed the values the answer's bytes allow");
    return false;
  }

  json_detail::NodeRef Value(FieldType type) {
    return json_detail::MakeScalar(ArgOf(ReadValue(stream_, type)));
  }

  void Field(JsonValue& record, const char* name, json_object* description, int depth) {
    switch (DescriptionOf(description)) {
      case Description::kType: {
        const std::string_view type_name = TypeName(description);
        if (const auto type = codec_detail::FieldTypeOf(type_name)) {
          Put(record, name, Value(*type));
        } else {
          JsonSetMember(record, std::string(kNoReadError) + name, type_name);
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

  void Array(JsonValue& record, const char* name, json_object* description, int depth) {
    const auto count_type = codec_detail::CountTypeOf(TypeName(Member(description, "arrlen")));
    const int64_t count = Capped(count_type ? ReadCount(stream_, *count_type) : 0, name);
    JsonValue values = NewArray();
    json_object* const element = Member(description, "arr");
    if (json_detail::NodeType(element) == kJsonString) {
      const auto type = codec_detail::FieldTypeOf(TypeName(element));
      const std::string unread = std::string(kNoReadError) + name;
      for (int64_t i = 0; i < count && Spend(name); ++i) {
        Append(values, type ? Value(*type) : json_detail::MakeScalar(std::string_view(unread)));
      }
    } else {
      Records(values, count, element, depth, name);
    }
    Put(record, name, Shared(values));
  }

  void List(JsonValue& record, const char* name, json_object* description, int depth) {
    const int64_t count = Capped(stream_.readByte(), name);
    JsonValue values = NewArray();
    json_object* const fields = json_object_array_length(description) > 0
                                    ? json_object_array_get_idx(description, 0)
                                    : nullptr;
    Records(values, count, fields, depth, name);
    Put(record, name, Shared(values));
  }

  void Records(JsonValue& values, int64_t count, json_object* fields, int depth, const char* name) {
    for (int64_t i = 0; i < count && Spend(name); ++i) {
      Append(values, Shared(Record(fields, depth + 1)));
    }
  }

  ByteStream& stream_;
  DecodeProblem& problem_;
  int64_t values_left_;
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
  // An error value holds no node and so reads as no fields.
  JsonValue record = Decoder(stream, found).Record(field_object.node(), 0);
  if (!found.what.empty() && problem.what.empty()) problem.what = std::move(found.what);
  return record;
}

}  // namespace protocol
