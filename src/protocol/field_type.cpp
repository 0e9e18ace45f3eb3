/*
 * Maps the type names found in field objects to FieldType values and sorts a field object's
 * members into kinds, for both the encoder and the decoder. FieldTypeOf searches a twelve-entry
 * table in order. CountTypeOf narrows its answer to the integer types allowed for counts, and
 * MaxCount gives each count type's limit. DescriptionOf and TextOf read JsonValue descriptions.
 */
#include "protocol/field_type.h"

#include <array>
#include <utility>

namespace protocol::codec_detail {

namespace {

// Names must match exactly, case included.
constexpr std::array<std::pair<std::string_view, FieldType>, 12> kTypes{{
    {"UTF", FieldType::kUtf},
    {"Num", FieldType::kNum},
    {"Int", FieldType::kInt},
    {"Short", FieldType::kShort},
    {"Byte", FieldType::kByte},
    {"UnsignedInt", FieldType::kUnsignedInt},
    {"UnsignedShort", FieldType::kUnsignedShort},
    {"UnsignedByte", FieldType::kUnsignedByte},
    {"Bool", FieldType::kBool},
    {"Double", FieldType::kDouble},
    {"Float", FieldType::kFloat},
    {"String", FieldType::kString},
}};

}  // namespace

std::optional<FieldType> FieldTypeOf(std::string_view name) {
  for (const auto& [text, type] : kTypes) {
    if (text == name) return type;
  }
  return std::nullopt;
}

// kNum is left out, although it is an integer type.
std::optional<FieldType> CountTypeOf(std::string_view name) {
  const auto type = FieldTypeOf(name);
  if (!type) return std::nullopt;
  switch (*type) {
    case FieldType::kInt:
    case FieldType::kShort:
    case FieldType::kByte:
    case FieldType::kUnsignedInt:
    case FieldType::kUnsignedShort:
    case FieldType::kUnsignedByte:
      return type;
    default:
      return std::nullopt;
  }
}

// Of the six count types, only kUnsignedInt reaches the default, whose limit is 2^32 - 1.
int64_t MaxCount(FieldType count_type) {
  switch (count_type) {
    case FieldType::kByte:
      return 0x7F;
    case FieldType::kUnsignedByte:
      return 0xFF;
    case FieldType::kShort:
      return 0x7FFF;
    case FieldType::kUnsignedShort:
      return 0xFFFF;
    case FieldType::kInt:
      return 0x7FFFFFFF;
    default:
      return 0xFFFFFFFF;
  }
}

// An object needs both keys, and each must be non-null by JsonHasMember; with only "arrlen", it is
// kOther and skipped.
Description DescriptionOf(const JsonValue& description) {
  switch (JsonGetType(description)) {
    case kJsonString:
      return Description::kType;
    case kJsonArray:
      return Description::kList;
    case kJsonObject:
      if (JsonHasMember(description, "arrlen") != 0 && JsonHasMember(description, "arr") != 0) {
        return Description::kArray;
      }
      return Description::kOther;
    default:
      return Description::kOther;
  }
}

// The empty text matches no entry in FieldTypeOf.
std::string TextOf(const JsonValue& v) {
  return JsonGetType(v) == kJsonString ? JsonAsText(v) : std::string();
}

}  // namespace protocol::codec_detail
