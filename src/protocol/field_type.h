#pragma once

// Shared by the encoder and the decoder; not part of the public interface.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/json_value.h"

namespace protocol::codec_detail {

// The field types the codec moves; "Long" and unknown names have none.
enum class FieldType {
  kUtf,
  kNum,
  kInt,
  kShort,
  kByte,
  kUnsignedInt,
  kUnsignedShort,
  kUnsignedByte,
  kBool,
  kDouble,
  kFloat,
  kString,
};

std::optional<FieldType> FieldTypeOf(std::string_view name);

// Only six types can carry an array count.
std::optional<FieldType> CountTypeOf(std::string_view name);

// The largest count the reader takes as that count: a signed type read back negative
// would make the peer misread everything after it.
int64_t MaxCount(FieldType count_type);

// What a member of a field object describes.
enum class Description {
  kType,   // a type name
  kArray,  // {"arrlen": T, "arr": E}
  kList,   // [field object, ...]
  kOther,  // skipped by both directions
};

Description DescriptionOf(const JsonValue& description);

// A string value's text; empty for anything else.
std::string TextOf(const JsonValue& v);

}  // namespace protocol::codec_detail
