/*
 * Encodes Variants as AMF3. WriteValue dispatches on the variant's kind, and objects go through
 * WriteObject, which reads the annotation keys left by the reader to pick the AMF3 type and
 * layout. write_path_ limits output through Spend and a Scope per object; a refused Scope writes
 * null, and Fail marks a failure that the loops check through write_failed(). Written strings are
 * referenced through write_strings_. Anonymous dynamic objects reuse one traits reference after
 * the first, and sealed_ from the last class-annotated object chooses the sealed or the dynamic
 * layout.
 */
#include <cmath>
#include <string>

#include "amf/amf3_codec.h"
#include "amf/class_names.h"
#include "amf/type_annotation.h"
#include "amf/variant_convert.h"

namespace amf {

namespace {

// Tolerance used to decide whether a double is whole.
constexpr double kSlack = 0.0000001;
// Values at or above 2^29 do not fit the U29 form.
constexpr int64_t kU29Limit = int64_t{1} << 29;
// The largest integer that reads back positive from the 29-bit signed form.
constexpr double kLargestInteger = 268435455.0;

// A view of the text's bytes; no copy is made.
std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The inline header is length << 1 | 1; for example, length 5 gives 11.
int64_t InlineHeader(std::size_t length) { return (static_cast<int64_t>(length) << 1) | 1; }

}  // namespace

void Amf3Codec::WriteValue(protocol::ByteStream& stream, const Variant& value) {
  // When Spend refuses, nothing is written, not even null.
  if (!write_path_.Spend(static_cast<std::size_t>(stream.position()))) return;
  const bool is_object = value.kind() == VariantKind::kObject;
  // Only object values pass their object to the Scope; every other kind passes null.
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
      if (value.IsArray()) {
        WriteArray(stream, value, false, false);
      } else {
        WriteNull(stream);
      }
  }
}

void Amf3Codec::WriteU29(protocol::ByteStream& stream, int64_t value) {
  // A value too large sets the failure and writes no bytes.
  if (value >= kU29Limit) {
    write_path_.Fail();
  } else if (value < 0) {
    stream.writeByte(static_cast<int>(value & 0x7F));
  } else if (value < 0x80) {
    stream.writeByte(static_cast<int>(value));
  } else if (value < 0x4000) {
    // Two bytes: the high 7 bits with the continuation bit, then the low 7 bits; for example, 300
    // gives 0x82 0x2C.
    stream.writeByte(static_cast<int>((value >> 7) | 0x80));
    stream.writeByte(static_cast<int>(value & 0x7F));
  } else if (value < 0x200000) {
    stream.writeByte(static_cast<int>((value >> 14) | 0x80));
    stream.writeByte(static_cast<int>(((value >> 7) & 0xFF) | 0x80));
    stream.writeByte(static_cast<int>(value & 0x7F));
  } else {
    // Four bytes: the first three carry 7 bits each for the reader, and the last carries 8 bits,
    // matching the fourth-byte case in ReadU29.
    stream.writeByte(static_cast<int>((value >> 22) | 0x80));
    stream.writeByte(static_cast<int>(((value >> 15) & 0xFF) | 0x80));
    stream.writeByte(static_cast<int>(((value >> 8) & 0xFF) | 0x80));
    stream.writeByte(static_cast<int>(value & 0xFF));
  }
}

void Amf3Codec::WriteStringRef(protocol::ByteStream& stream, std::string_view text) {
  // The empty string is always written inline as 0x01 and never stored, just as ReadStringRef
  // never stores it.
  if (text.empty()) {
    stream.writeByte(0x01);
    return;
  }
  // Checked before the table takes a copy of a text that cannot be written anyway.
  if (InlineHeader(text.size()) >= kU29Limit) {
    write_path_.Fail();
    return;
  }
  const int position = FindOrAddString(text);
  if (position >= 0) {
    // A reference header is index << 1 with the low bit clear.
    WriteU29(stream, int64_t{position} << 1);
    return;
  }
  WriteU29(stream, InlineHeader(text.size()));
  stream.writeBytes(AsBytes(text));
}

void Amf3Codec::WriteNumber(protocol::ByteStream& stream, double number) {
  // Negative integers and those that would read back negative go as doubles.
  if (number >= -kSlack && number - kLargestInteger <= kSlack) {
    const int32_t integer = TruncToInt32(number);
    if (std::fabs(number - integer) <= kSlack) {
      stream.writeByte(0x04);
      WriteU29(stream, integer);
      return;
    }
  }
  stream.writeByte(0x05);
  stream.writeDouble(number);
}

void Amf3Codec::WriteString(protocol::ByteStream& stream, std::string_view text) {
  stream.writeByte(0x06);
  WriteStringRef(stream, text);
}

void Amf3Codec::WriteBoolean(protocol::ByteStream& stream, bool flag) {
  stream.writeByte(flag ? 0x03 : 0x02);
}

void Amf3Codec::WriteDate(protocol::ByteStream& stream, const platform::DateTime& date) {
  stream.writeByte(0x08);
  // Header 0x01 is an inline value with no reference, so dates are never written as references.
  stream.writeByte(0x01);
  stream.writeDate(date);
}

void Amf3Codec::WriteXml(protocol::ByteStream& stream, const Variant& value, bool is_xml,
                         bool annotated) {
  // Marker 0x0B is used only for annotated type 11. The text is always written inline.
  stream.writeByte(is_xml && annotated ? 0x0B : 0x07);
  const std::string text = ToText(value);
  WriteU29(stream, InlineHeader(text.size()));
  stream.writeBytes(AsBytes(text));
}

void Amf3Codec::WriteByteArray(protocol::ByteStream& stream, const Variant& value) {
  const std::vector<uint8_t> bytes = ToBytes(value);
  stream.writeByte(0x0C);
  WriteU29(stream, InlineHeader(bytes.size()));
  stream.writeBytes(bytes);
}

void Amf3Codec::WriteArray(protocol::ByteStream& stream, const Variant& value, bool associative,
                           bool annotated) {
  // An annotated associative part goes out with a dense count of 0 (0x01), followed by key/value
  // pairs that end with an empty key.
  if (associative && annotated) {
    const DictionaryTree part(value.object());
    const WritePath::Scope level(write_path_, part.GetDictionaryObject().get());
    if (!level.allowed()) {
      WriteNull(stream);
      return;
    }
    stream.writeByte(0x09);
    stream.writeByte(0x01);
    WriteDynamicMembers(stream, part);
    return;
  }
  // A dense array writes its count header and then an empty key, meaning no associative part,
  // before its elements.
  stream.writeByte(0x09);
  WriteU29(stream, InlineHeader(value.size()));
  WriteStringRef(stream, "");
  for (std::size_t i = 0; i < value.size() && !write_failed(); ++i) WriteValue(stream, value.at(i));
}

// All names come first and all values after, the order ReadObject uses for traits and then sealed
// values.
void Amf3Codec::WriteSealedMembers(protocol::ByteStream& stream, const DictionaryTree& tree) {
  const auto& entries = tree.GetDictionaryObject()->entries();
  for (const auto& entry : entries) WriteStringRef(stream, *entry.key);
  for (const auto& entry : entries) {
    if (write_failed()) return;
    WriteValue(stream, entry.value);
  }
}

// Each pair is a name and a value, and an empty name ends the list.
void Amf3Codec::WriteDynamicMembers(protocol::ByteStream& stream, const DictionaryTree& tree) {
  for (const auto& entry : tree.GetDictionaryObject()->entries()) {
    if (write_failed()) return;
    WriteStringRef(stream, *entry.key);
    WriteValue(stream, entry.value);
  }
  WriteStringRef(stream, "");
}

void Amf3Codec::WriteVector(protocol::ByteStream& stream, const DictionaryTree& annotated) {
  const int type = TruncToInt32(annotated.GetNumber(kTypeKey));
  const Variant elements = annotated.GetValue(kContentKey);
  // The annotated type number is written as the marker byte, 13 to 16.
  stream.writeByte(type);
  WriteU29(stream, InlineHeader(elements.size()));
  stream.writeBoolean(annotated.GetBool(kFixedVectorKey));
  if (type == 16) WriteStringRef(stream, annotated.GetText(kVectorTypeNameKey));
  for (std::size_t i = 0; i < elements.size() && !write_failed(); ++i) {
    const Variant element = elements.at(i);
    switch (type) {
      case 13:
        stream.writeInt(TruncToInt32(ToNumber(element)));
        break;
      case 14:
        // Unsigned elements are truncated to 64 bits before writeUnsignedInt.
        stream.writeUnsignedInt(TruncToInt64(ToNumber(element)));
        break;
      case 15:
        stream.writeDouble(ToNumber(element));
        break;
      default:
        WriteValue(stream, element);
    }
  }
}

void Amf3Codec::WriteDictionary(protocol::ByteStream& stream, const DictionaryTree& annotated) {
  const DictionaryTree entries = annotated.GetTree(kContentKey);
  const bool weak_keys = annotated.GetBool(kWeakKeysKey);
  const WritePath::Scope level(write_path_, entries.GetDictionaryObject().get());
  if (!level.allowed()) {
    WriteNull(stream);
    return;
  }
  stream.writeByte(0x11);
  WriteU29(stream, InlineHeader(static_cast<std::size_t>(entries.GetCount())));
  stream.writeBoolean(weak_keys);
  for (const auto& entry : entries.GetDictionaryObject()->entries()) {
    if (write_failed()) return;
    // With weak keys, each key text is parsed to a number and written with WriteNumber; otherwise
    // each key goes out as a string value.
    if (weak_keys) {
      WriteNumber(stream, static_cast<double>(TruncToInt64(ParseNumberText(*entry.key))));
    } else {
      WriteString(stream, *entry.key);
    }
    WriteValue(stream, entry.value);
  }
}

void Amf3Codec::WriteObject(protocol::ByteStream& stream, const Variant& value) {
  const DictionaryTree tree(value.object());
  // A tree with no annotation goes out as an anonymous object, using whatever sealed_ the last
  // annotated object left.
  if (!tree.HasKey(kTypeKey)) {
    WriteObjectBody(stream, "", tree, false);
    return;
  }
  switch (TruncToInt32(tree.GetNumber(kTypeKey))) {
    case 10: {
      const DictionaryTree content = tree.GetTree(kContentKey);
      const WritePath::Scope level(write_path_, content.GetDictionaryObject().get());
      if (!level.allowed()) {
        WriteNull(stream);
        return;
      }
      std::string class_name = tree.GetText(kClassNameKey);
      // A class name of "object", in any case, is treated as anonymous.
      if (EqualsNoCase(class_name, "object")) class_name.clear();
      // sealed_ stays set for later objects until another annotated object changes it.
      sealed_ = tree.GetBool(kDynamicKey) ? 0 : 1;
      bool externalizable = false;
      if (tree.GetBool(kExternalizableKey)) {
        // Restores the id mode from the annotation before WriteExternal uses it.
        ids_as_text_ = tree.GetBool(kByteIdsKey) ? 0 : 1;
        class_name = ResolveClassAlias(class_name);
        // A class that is not known as externalizable goes out as an ordinary object under its
        // resolved name.
        externalizable = IsKnownExternalizable(class_name);
      }
      WriteObjectBody(stream, class_name, content, externalizable);
      return;
    }
    case 7:
      WriteXml(stream, tree.GetValue(kContentKey), false, true);
      return;
    case 11:
      WriteXml(stream, tree.GetValue(kContentKey), true, true);
      return;
    case 12:
      WriteByteArray(stream, tree.GetValue(kContentKey));
      return;
    case 9:
      WriteArray(stream, tree.GetValue(kContentKey), tree.GetBool(kAssociativeKey), true);
      return;
    case 13:
    case 14:
    case 15:
    case 16:
      WriteVector(stream, tree);
      return;
    case 17:
      WriteDictionary(stream, tree);
      return;
    default:
      // An unknown annotation type writes an empty anonymous object.
      WriteObjectBody(stream, "", DictionaryTree(), false);
  }
}

void Amf3Codec::WriteObjectBody(protocol::ByteStream& stream, const std::string& class_name,
                                const DictionaryTree& content, bool externalizable) {
  stream.writeByte(0x0A);
  // Header 3 means an inline object with inline traits; 11 also sets the dynamic bit.
  // objects_written_ counts every body, including external ones.
  int64_t header = sealed_ == 1 ? 3 : 11;
  ++objects_written_;
  if (externalizable) {
    WriteU29(stream, header | 4);
    const std::string alias = ClassAliasFor(class_name);
    WriteStringRef(stream, alias.empty() ? class_name : alias);
    WriteExternal(stream, content, ShortClassName(class_name));
    return;
  }
  // The first anonymous dynamic object writes full traits and records its ordinal. Later ones
  // refer to traits index ordinal - 1; for example, ordinal 3 gives header (2 << 2) | 1 = 9.
  if (class_name.empty() && sealed_ == 0) {
    if (plain_traits_written_ != 0) {
      WriteU29(stream, (int64_t{plain_traits_ordinal_ - 1} << 2) | 1);
      WriteDynamicMembers(stream, content);
      return;
    }
    plain_traits_written_ = 1;
    plain_traits_ordinal_ = objects_written_;
  }
  if (sealed_ == 1) {
    // The sealed member count goes in the bits from 4 up; for example, 2 members give 3 | (2 << 4)
    // = 35.
    header |= int64_t{content.GetCount()} << 4;
  } else {
    // Dynamic objects declare no sealed members and set bit 3.
    header |= 8;
  }
  WriteU29(stream, header);
  WriteStringRef(stream, class_name);
  if (sealed_ == 1) {
    WriteSealedMembers(stream, content);
  } else {
    WriteDynamicMembers(stream, content);
  }
}

}  // namespace amf
