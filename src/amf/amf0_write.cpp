/*
 * Encodes Variants as AMF0. WriteValue charges the write budget with the stream position, opens a
 * write-path scope, and dispatches by kind. Objects that carry a type key are routed by
 * WriteObject to typed objects, XML, plain content objects, or a hand-over to AMF3 after the 0x11
 * switch byte. Array and member loops check write_failed so that a failed write stops early.
 */
#include <string>

#include "amf/amf0_codec.h"
#include "amf/amf3_codec.h"
#include "amf/type_annotation.h"
#include "amf/variant_convert.h"

namespace amf {

namespace {

// A text of this many UTF-8 bytes or more no longer fits the 16-bit length.
constexpr std::size_t kLongTextBytes = 65535;

// A view of the text's bytes, so long strings and XML are written raw after their 32-bit length.
std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The two zero bytes are an empty name and 0x09 is the end type, which is the marker ReadMembers
// stops on.
void WriteObjectEnd(protocol::ByteStream& stream) {
  stream.writeByte(0x00);
  stream.writeByte(0x00);
  stream.writeByte(0x09);
}

}  // namespace

void Amf0Codec::WriteValue(protocol::ByteStream& stream, const Variant& value) {
  // When the budget refuses, nothing at all is written for this value.
  if (!write_path_.Spend(static_cast<std::size_t>(stream.position()))) return;
  const bool is_object = value.kind() == VariantKind::kObject;
  // Only objects enter the path with their tree pointer, so a tree met again inside itself turns
  // to null.
  const WritePath::Scope level(write_path_, is_object ? value.object().get() : nullptr);
  if (!level.allowed()) {
    WriteNull(stream);
    return;
  }
  switch (value.kind()) {
    case VariantKind::kNumber:
      WriteNumber(stream, value.number());
      break;
    case VariantKind::kText:
      WriteString(stream, value.text());
      break;
    case VariantKind::kBool:
      WriteBoolean(stream, value.boolean());
      break;
    case VariantKind::kDate:
      WriteDate(stream, value.date());
      break;
    case VariantKind::kObject:
      WriteObject(stream, value);
      break;
    default:
      // Error arrays too: writing nothing for a value would shift every byte after it.
      if (value.IsArray()) {
        WriteStrictArray(stream, value);
      } else {
        WriteNull(stream);
      }
  }
}

void Amf0Codec::WriteString(protocol::ByteStream& stream, std::string_view text) {
  // Up to 65534 bytes goes out as 0x02 with a 16-bit length; 65535 bytes or more goes out as 0x0C
  // with a 32-bit length.
  if (text.size() < kLongTextBytes) {
    stream.writeByte(0x02);
    stream.writeUTF(text);
    return;
  }
  stream.writeByte(0x0C);
  stream.writeInt(static_cast<int32_t>(text.size()));
  stream.writeBytes(AsBytes(text));
}

// XML always takes the 32-bit length, and the reader reads it like a long string.
void Amf0Codec::WriteXml(protocol::ByteStream& stream, const Variant& value) {
  const std::string text = ToText(value);
  stream.writeByte(0x0F);
  stream.writeInt(static_cast<int32_t>(text.size()));
  stream.writeBytes(AsBytes(text));
}

void Amf0Codec::WriteNumber(protocol::ByteStream& stream, double number) {
  stream.writeByte(0x00);
  stream.writeDouble(number);
}

void Amf0Codec::WriteBoolean(protocol::ByteStream& stream, bool flag) {
  stream.writeByte(0x01);
  stream.writeByte(flag ? 0x01 : 0x00);
}

void Amf0Codec::WriteDate(protocol::ByteStream& stream, const platform::DateTime& date) {
  stream.writeByte(0x0B);
  stream.writeDate(date);
  // A zero time zone, which ReadDate skips.
  stream.writeShort(0);
}

void Amf0Codec::WriteStrictArray(protocol::ByteStream& stream, const Variant& array) {
  stream.writeByte(0x0A);
  // The full count is written even if a failure stops the loop, since a failed write is dropped as
  // a whole.
  stream.writeInt(static_cast<int32_t>(array.size()));
  for (std::size_t i = 0; i < array.size() && !write_failed(); ++i) WriteValue(stream, array.at(i));
}

void Amf0Codec::WriteMembers(protocol::ByteStream& stream, const DictionaryTree& tree) {
  for (const auto& entry : tree.GetDictionaryObject()->entries()) {
    if (write_failed()) return;
    // Member names use a 16-bit length and no type byte, as ReadShortText expects.
    stream.writeUTF(*entry.key);
    WriteValue(stream, entry.value);
  }
  WriteObjectEnd(stream);
}

void Amf0Codec::WriteContentObject(protocol::ByteStream& stream, const DictionaryTree& tree) {
  // The content tree is a different object from its annotated wrapper, so it takes its own path
  // scope.
  const WritePath::Scope level(write_path_, tree.GetDictionaryObject().get());
  if (!level.allowed()) {
    WriteNull(stream);
    return;
  }
  stream.writeByte(0x03);
  WriteMembers(stream, tree);
}

void Amf0Codec::WriteTypedObject(protocol::ByteStream& stream, const DictionaryTree& annotated) {
  const DictionaryTree content = annotated.GetTree(kContentKey);
  const WritePath::Scope level(write_path_, content.GetDictionaryObject().get());
  if (!level.allowed()) {
    WriteNull(stream);
    return;
  }
  stream.writeByte(0x10);
  // The class name comes before the members, in the order ReadTypedObject reads them.
  stream.writeUTF(annotated.GetText(kClassNameKey));
  WriteMembers(stream, content);
}

void Amf0Codec::WriteObject(protocol::ByteStream& stream, const Variant& value) {
  const DictionaryTree tree(value.object());
  // A tree with no type key is written as it is, as a plain object.
  if (!tree.HasKey(kTypeKey)) {
    // Already on the write path as the value being written.
    stream.writeByte(0x03);
    WriteMembers(stream, tree);
    return;
  }
  const auto hand_to_amf3 = [&] {
    stream.writeByte(0x11);
    // WriteObject, not WriteValue: the value is on the path the new codec inherits.
    Amf3Codec(0, write_path_).WriteObject(stream, value);
  };
  // The type number is truncated to an int before the cases are chosen.
  switch (TruncToInt32(tree.GetNumber(kTypeKey))) {
    case 10:
      if (tree.GetText(kTypeNameKey) == "AMF0自定义类") {
        WriteTypedObject(stream, tree);
      } else if (!tree.GetText(kClassNameKey).empty()) {
        hand_to_amf3();
      } else {
        WriteContentObject(stream, tree.GetTree(kContentKey));
      }
      return;
    case 9:
      // Associative arrays go to AMF3; otherwise the content is written as a plain object.
      if (tree.GetBool(kAssociativeKey)) {
        hand_to_amf3();
      } else {
        WriteContentObject(stream, tree.GetTree(kContentKey));
      }
      return;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
      // Types 11 to 17 have only AMF3 encodings.
      hand_to_amf3();
      return;
    case 7:
      WriteXml(stream, tree.GetValue(kContentKey));
      return;
    default:
      // Any other type writes its content as a plain object.
      WriteContentObject(stream, tree.GetTree(kContentKey));
  }
}

}  // namespace amf
