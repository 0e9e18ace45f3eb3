/*
 * Decodes AMF0 values from a byte stream. ReadValue dispatches on the type byte to one reader per
 * type, counting nesting through read_depth_. Objects, ECMA arrays and strict arrays reserve a
 * reference slot before their contents and fill it once read, so wire indexes follow the order in
 * which values begin. The AMF3 switch byte hands the rest of the value to a new Amf3Codec. A
 * length that passes the bytes left goes to GiveUp.
 */
#include <string>
#include <utility>

#include "amf/amf0_codec.h"
#include "amf/amf3_codec.h"
#include "amf/read_support.h"
#include "amf/type_annotation.h"

namespace amf {

Amf0Codec::Amf0Codec(int read_depth, WritePath write_path)
    : read_depth_(read_depth), write_path_(std::move(write_path)) {}

// With `replace`, a position of 0 or one past the end changes nothing, and the size is still
// returned.
std::size_t Amf0Codec::SetReference(Variant value, std::size_t position, bool replace) {
  if (!replace) {
    references_.push_back(std::move(value));
  } else if (position >= 1 && position <= references_.size()) {
    references_[position - 1] = std::move(value);
  }
  return references_.size();
}

Variant Amf0Codec::GetReference(int64_t index) const {
  // Indexes here start at 0 while SetReference positions start at 1: the first object stored has
  // position 1 and wire index 0.
  if (index < 0 || static_cast<uint64_t>(index) >= references_.size()) return {};
  return references_[static_cast<std::size_t>(index)];
}

Variant Amf0Codec::ReadValue(protocol::ByteStream& stream, int type, bool type_given) {
  if (stream.bytesAvailable() <= 0) return {};
  // Depth is checked before the level guard is taken, so a value met at kMaxReadDepth gives up the
  // stream instead of being read.
  if (read_depth_ >= kMaxReadDepth) return GiveUp(stream);
  const ReadLevel level(read_depth_);
  // ReadMembers has already used up the type byte to look for the end marker, so it passes that
  // byte in with type_given.
  if (!type_given) type = stream.readUnsignedByte();
  switch (type) {
    case 0:
      return ReadNumber(stream);
    case 1:
      return ReadBoolean(stream);
    case 2:
      return ReadString(stream);
    case 3:
      return ReadObject(stream);
    case 5:  // null
    case 6:  // undefined
    case 9:  // object end
      return {};
    case 7:
      return ReadReference(stream);
    case 8:
      return ReadEcmaArray(stream);
    case 10:
      return ReadStrictArray(stream);
    case 11:
      return ReadDate(stream);
    case 12:
      return ReadLongString(stream);
    case 15:
      return ReadXml(stream);
    case 16:
      return ReadTypedObject(stream);
    case 17: {
      // Each switch gets its own tables; the nesting carries over.
      Amf3Codec amf3(read_depth_);
      return amf3.ReadValue(stream);
    }
    default:  // 4, 13, 14 and every unknown byte: the rest cannot be parsed
      return GiveUp(stream);
  }
}

bool Amf0Codec::ReadShortText(protocol::ByteStream& stream, std::string& text) {
  const int length = stream.readUnsignedShort();
  // A length larger than the bytes left gives up the stream instead of reading short.
  if (!Fits(stream, length)) {
    GiveUp(stream);
    return false;
  }
  text = stream.readUTFBytes(length);
  return true;
}

Variant Amf0Codec::ReadString(protocol::ByteStream& stream) {
  std::string text;
  if (!ReadShortText(stream, text)) return {};
  return Variant::Text(std::move(text));
}

Variant Amf0Codec::ReadLongString(protocol::ByteStream& stream) {
  const int32_t length = stream.readInt();
  // A length of zero or below gives empty text and reads no bytes.
  if (length < 1) return Variant::Text("");
  if (!Fits(stream, length)) return GiveUp(stream);
  return Variant::Text(stream.readUTFBytes(length));
}

Variant Amf0Codec::ReadDate(protocol::ByteStream& stream) {
  const platform::DateTime date = stream.readDate();
  stream.readShort();  // the time zone, which the format says to ignore
  return Variant::Date(date);
}

Variant Amf0Codec::ReadReference(protocol::ByteStream& stream) {
  // The 16-bit index is looked up from 0 in the table that ReadMembers and ReadStrictArray fill.
  return GetReference(stream.readUnsignedShort());
}

Variant Amf0Codec::ReadObject(protocol::ByteStream& stream) { return ReadMembers(stream, false); }

Variant Amf0Codec::ReadEcmaArray(protocol::ByteStream& stream) { return ReadMembers(stream, true); }

Variant Amf0Codec::ReadMembers(protocol::ByteStream& stream, bool with_count) {
  // The slot is reserved before the members, so nested objects take later positions. A reference
  // to this object from inside its own members reads the empty placeholder.
  const std::size_t position = SetReference({});
  // The announced count is not trusted; the end marker closes the members.
  if (with_count) stream.readInt();
  DictionaryTree tree;
  int unnamed = 0;
  std::string name;
  // Each member is a name followed by a type byte. The end marker is an empty name with type 9,
  // and the loop also stops when the stream runs out.
  ReadShortText(stream, name);
  for (int type = stream.readUnsignedByte(); type != 9 && stream.bytesAvailable() >= 1;
       type = stream.readUnsignedByte()) {
    // Two unnamed members become NullKey_0 and NullKey_1.
    if (name.empty()) name = "NullKey_" + std::to_string(unnamed++);
    Variant value = ReadValue(stream, type, true);
    tree.SetValue(name, std::move(value));
    name.clear();
    ReadShortText(stream, name);
  }
  Variant result = tree.GetDictionaryVariant();
  SetReference(result, position, true);
  return result;
}

Variant Amf0Codec::ReadStrictArray(protocol::ByteStream& stream) {
  const std::size_t position = SetReference({});
  const int32_t count = stream.readInt();
  std::vector<Variant> elements;
  if (count > 0) {
    // Each element needs at least one byte, so a count above the bytes left gives up at once.
    if (!Fits(stream, count)) return GiveUp(stream);
    elements.resize(static_cast<std::size_t>(count));
    for (auto& element : elements) {
      element = ReadValue(stream);
      // When the stream ends early, the remaining elements stay empty and the array keeps the
      // announced count.
      if (stream.bytesAvailable() <= 0) break;
    }
  }
  Variant result = Variant::ValueArray(std::move(elements));
  SetReference(result, position, true);
  return result;
}

Variant Amf0Codec::ReadTypedObject(protocol::ByteStream& stream) {
  std::string class_name;
  if (!ReadShortText(stream, class_name)) return {};
  // The reference table holds the plain members, so a later reference reads them plain.
  Variant members = ReadObject(stream);
  // Without annotation the class name is dropped and only the members are returned.
  if (!AmfTypeAnnotation()) return members;
  // Type 10 named AMF0自定义类 is the form that WriteObject turns back into a 0x10 typed object.
  DictionaryTree annotated = NewAnnotated(10, "AMF0自定义类");
  annotated.SetText(kClassNameKey, std::move(class_name));
  annotated.SetValue(kContentKey, std::move(members));
  return annotated.GetDictionaryVariant();
}

}  // namespace amf
