/*
 * Decodes AMF3 values from a byte stream into Variants. ReadValue reads one type marker and hands
 * off to a reader for that type. Strings, complex values and traits go into the codec's string,
 * object and traits tables; a U29 header whose low bit is 0 refers back into one of them.
 * Containers reserve their object-table slot before reading their children and fill it afterwards,
 * so slots are numbered in the order values start on the stream, and a reference to a container
 * still being read yields the empty placeholder. When AmfTypeAnnotation() is on, results are
 * wrapped in annotated trees that keep the type and meta flags the writer needs.
 */
#include <string>
#include <utility>

#include "amf/amf3_codec.h"
#include "amf/class_names.h"
#include "amf/read_support.h"
#include "amf/type_annotation.h"
#include "amf/variant_convert.h"

namespace amf {

namespace {

// The prefix of the text returned for an externalizable class that cannot be decoded; the class
// name follows it.
constexpr std::string_view kExternalError = "AMF3::读取对象 - 错误：无法读取外部化的数据类型:";

// A low bit of 0 marks a reference, with the table index in the remaining bits; for example,
// header 0x04 refers to index 2.
bool IsReference(int32_t header) { return (header & 1) == 0; }

// The annotated form of a read value, with `extra` meta keys set by the caller.
template <typename AddMeta>
Variant Annotated(int type, std::string_view type_name, const Variant& content, AddMeta add_meta) {
  // NewAnnotated supplies the type and name keys. The caller's meta keys come next, and the
  // content goes under kContentKey last.
  DictionaryTree tree = NewAnnotated(type, type_name);
  add_meta(tree);
  tree.SetValue(kContentKey, content);
  return tree.GetDictionaryVariant();
}

Variant Annotated(int type, std::string_view type_name, const Variant& content) {
  // Used for types that need no meta keys.
  return Annotated(type, type_name, content, [](DictionaryTree&) {});
}

}  // namespace

Variant Amf3Codec::ReadValue(protocol::ByteStream& stream) {
  // At the end of the data, no marker is read and an empty variant is returned.
  if (stream.bytesAvailable() <= 0) return {};
  // Once read_depth_ reaches kMaxReadDepth, the rest of the input is given up rather than read,
  // which bounds recursion on deeply nested input.
  if (read_depth_ >= kMaxReadDepth) return GiveUp(stream);
  const ReadLevel level(read_depth_);
  switch (stream.readUnsignedByte()) {
    case 2:
      return Variant::Bool(false);
    case 3:
      return Variant::Bool(true);
    case 4:
      return Variant::Number(ReadInteger(stream));
    case 5:
      return Variant::Number(ReadDouble(stream));
    case 6:
      return ReadString(stream);
    case 7:
      return ReadXml(stream, false);
    case 8:
      return ReadDate(stream);
    case 9:
      return ReadArray(stream);
    case 10:
      return ReadObject(stream);
    case 11:
      return ReadXml(stream, true);
    case 12:
      return ReadByteArray(stream);
    case 13:
      return ReadVectorInt(stream);
    case 14:
      return ReadVectorUInt(stream);
    case 15:
      return ReadVectorDouble(stream);
    case 16:
      return ReadVectorObject(stream);
    case 17:
      return ReadDictionary(stream);
    default:  // undefined, null, and the bytes above 17
      return {};
  }
}

// Up to three bytes add 7 bits each while their bit 7 is set, and a fourth byte adds all 8 bits,
// for at most 29 bits. For example, 0x81 0x01 gives (1 << 7) | 1 = 129.
int32_t Amf3Codec::ReadU29(protocol::ByteStream& stream) {
  int32_t value = 0;
  for (int i = 0; i < 3; ++i) {
    const int byte = stream.readUnsignedByte();
    value = (value << 7) | (byte & 0x7F);
    if ((byte & 0x80) == 0) return value;
  }
  return (value << 8) | stream.readUnsignedByte();
}

int32_t Amf3Codec::ReadInteger(protocol::ByteStream& stream) {
  const auto bits = static_cast<uint32_t>(ReadU29(stream));
  // Sign-extends the 29-bit value by shifting left 3 and arithmetically right 3; for example,
  // 0x1FFFFFFF becomes -1.
  return static_cast<int32_t>(bits << 3) >> 3;
}

Variant Amf3Codec::ReadString(protocol::ByteStream& stream) {
  return Variant::Text(ReadStringRef(stream));
}

SharedText Amf3Codec::ReadStringRef(protocol::ByteStream& stream) {
  // An empty result at the end of the data also ends the key loops in ReadArray and ReadObject.
  if (stream.bytesAvailable() <= 0) return MakeText("");
  const int32_t header = ReadU29(stream);
  // A reference outside the string table gives an empty string.
  if (IsReference(header)) return GetStringRef(header >> 1);
  const int32_t length = header >> 1;
  // Header 0x01 stands for the empty string. It is never added to the table, so reference indexes
  // count only non-empty strings.
  if (length < 1) return MakeText("");
  // A length longer than the data left stops the whole read instead of reading past the end.
  if (!Fits(stream, length)) {
    GiveUp(stream);
    return MakeText("");
  }
  SharedText text = MakeText(stream.readUTFBytes(length));
  string_table_.push_back(text);
  return text;
}

// Uses the same header scheme as strings, but the text goes into the object table, not the string
// table.
Variant Amf3Codec::ReadXml(protocol::ByteStream& stream, bool is_xml) {
  const int32_t header = ReadU29(stream);
  if (IsReference(header)) return GetObjectRef(header >> 1);
  const int32_t length = header >> 1;
  if (!Fits(stream, length)) return GiveUp(stream);
  Variant value = Variant::Text(stream.readUTFBytes(length));
  if (AmfTypeAnnotation()) {
    // Types 11 and 7 are kept apart so WriteXml can choose the matching marker again.
    value = is_xml ? Annotated(11, "XML", value) : Annotated(7, "XML文档", value);
  }
  SetObjectRef(value);
  return value;
}

Variant Amf3Codec::ReadDate(protocol::ByteStream& stream) {
  const int32_t header = ReadU29(stream);
  if (IsReference(header)) {
    const Variant entry = GetObjectRef(header >> 1);
    // An empty entry, whether out of range or still a placeholder, is returned as it is. Any other
    // entry is converted with ToDate.
    return entry.kind() == VariantKind::kEmpty ? entry : Variant::Date(ToDate(entry));
  }
  Variant value = Variant::Date(stream.readDate());
  SetObjectRef(value);
  return value;
}

Variant Amf3Codec::ReadArray(protocol::ByteStream& stream) {
  const int32_t header = ReadU29(stream);
  if (IsReference(header)) return GetObjectRef(header >> 1);
  // The slot is reserved before the children so their references count it. The returned size is
  // the slot's 1-based position, which SetObjectRef later uses to replace it.
  const std::size_t position = SetObjectRef({});

  DictionaryTree associative;
  // Key/value pairs come first and end at the first empty key, which ReadStringRef also gives at
  // the end of the data.
  for (SharedText key = ReadStringRef(stream); !key->empty(); key = ReadStringRef(stream)) {
    Variant value = ReadValue(stream);
    associative.SetValue(key, std::move(value));
  }
  const bool has_associative = associative.GetCount() > 0;
  Variant associative_part = associative.GetDictionaryVariant();
  if (has_associative && AmfTypeAnnotation()) {
    associative_part = Annotated(9, "数组", associative_part,
                                 [](DictionaryTree& t) { t.SetBool(kAssociativeKey, true); });
  }

  const int32_t count = header >> 1;
  std::vector<Variant> dense;
  if (count > 0) {
    // The dense count is checked with Fits before the vector is sized.
    if (!Fits(stream, count)) return GiveUp(stream);
    dense.resize(static_cast<std::size_t>(count));
    for (auto& element : dense) {
      element = ReadValue(stream);
      // Ends early when the data runs out; elements not reached stay empty.
      if (stream.bytesAvailable() <= 0) break;
    }
  }

  Variant result;
  // When both parts are present, the result is the two-element array [associative, dense]. An
  // array with no keys gives just the dense array, which may be empty.
  if (has_associative && count > 0) {
    result = Variant::ValueArray({associative_part, Variant::ValueArray(std::move(dense))});
  } else if (has_associative) {
    result = associative_part;
  } else {
    result = Variant::ValueArray(std::move(dense));
  }
  SetObjectRef(result, position, true);
  return result;
}

Variant Amf3Codec::ReadObject(protocol::ByteStream& stream) {
  const int32_t header = ReadU29(stream);
  if (IsReference(header)) return GetObjectRef(header >> 1);

  TraitsRef traits;
  // With header & 3 == 1, the traits come from the traits table at header >> 2; for example,
  // header 0x05 uses index 1. Otherwise the traits are inline: bit 2 means externalizable, bit 3
  // means dynamic, and the bits from 4 up give the sealed member count. For example, 0x0B is
  // dynamic with no members.
  if ((header & 3) == 1) {
    // An index outside the table yields AbsentTraits, which reads one value under an empty name.
    traits = GetTraitsRef(header >> 2);
  } else {
    auto inline_traits = std::make_shared<Amf3Traits>();
    inline_traits->externalizable = (header & 4) != 0;
    inline_traits->dynamic = (header & 8) != 0;
    // Resolved before it is stored: the table then holds the full class name.
    inline_traits->class_name = ResolveClassAlias(*ReadStringRef(stream));
    inline_traits->member_count = header >> 4;
    if (!Fits(stream, inline_traits->member_count)) return GiveUp(stream);
    for (int i = 0; i < inline_traits->member_count; ++i) {
      inline_traits->member_names.push_back(ReadStringRef(stream));
      if (stream.bytesAvailable() <= 0) break;
    }
    traits = std::move(inline_traits);
    // Stored only after its member names are read, so the traits table keeps the order in which
    // traits appear.
    SetTraitsRef(traits);
  }
  const std::string& class_name = traits->class_name;

  const std::size_t position = SetObjectRef({});
  Variant value;
  if (traits->externalizable) {
    // Only class names starting with "flex." are decoded, through the short class name. For any
    // other externalizable class, the stream moves to its end because the body's length is
    // unknown.
    if (class_name.starts_with("flex.")) {
      value = ReadExternal(stream, ShortClassName(class_name));
    } else {
      value = Variant::Text(std::string(kExternalError) + class_name);
      stream.position(stream.length());
    }
  } else {
    DictionaryTree tree;
    // Sealed values come in the order of the member names in the traits.
    for (const SharedText& name : traits->member_names) {
      Variant member = ReadValue(stream);
      tree.SetValue(name, std::move(member));
      if (stream.bytesAvailable() <= 0) break;
    }
    if (traits->dynamic) {
      // Dynamic members continue until an empty key or the end of the data.
      for (SharedText key = ReadStringRef(stream); !key->empty() && stream.bytesAvailable() > 0;
           key = ReadStringRef(stream)) {
        Variant member = ReadValue(stream);
        tree.SetValue(key, std::move(member));
      }
    }
    value = tree.GetDictionaryVariant();
  }

  Variant result = value;
  // Only objects with at least one entry are annotated; empty objects stay as plain dictionaries.
  const bool is_filled_tree =
      value.kind() == VariantKind::kObject && DictionaryTree(value.object()).GetCount() > 0;
  if (AmfTypeAnnotation() && is_filled_tree) {
    const bool externalizable = traits->externalizable;
    const bool dynamic = traits->dynamic;
    // Read after ReadExternal has run, so the byte-id flag reflects this object's own ids.
    const int ids_as_text = ids_as_text_;
    result = Annotated(10, externalizable ? "外部化对象" : "对象", value, [&](DictionaryTree& t) {
      if (externalizable) {
        t.SetText(kClassNameKey, class_name);
        t.SetBool(kExternalizableKey, true);
        // kByteIdsKey is set only for byte-array ids; WriteObject turns it back into ids_as_text_.
        if (ids_as_text == 0) t.SetBool(kByteIdsKey, true);
      } else if (!class_name.empty()) {
        t.SetText(kClassNameKey, class_name);
      }
      t.SetBool(kDynamicKey, dynamic);
    });
  }
  SetObjectRef(result, position, true);
  return result;
}

Variant Amf3Codec::ReadByteArray(protocol::ByteStream& stream) {
  const int32_t header = ReadU29(stream);
  if (IsReference(header)) return GetObjectRef(header >> 1);
  const int32_t length = header >> 1;
  if (!Fits(stream, length)) return GiveUp(stream);
  Variant value = Variant::Bytes(stream.readBytes(length));
  if (AmfTypeAnnotation()) value = Annotated(12, "字节集", value);
  SetObjectRef(value);
  return value;
}

Variant Amf3Codec::ReadVector(protocol::ByteStream& stream, int type) {
  const int32_t header = ReadU29(stream);
  if (IsReference(header)) return GetObjectRef(header >> 1);
  const std::size_t position = SetObjectRef({});
  const bool fixed = stream.readBoolean();
  SharedText type_name;
  if (type == 16) type_name = ReadStringRef(stream);

  const int32_t count = header >> 1;
  const int unit = type == 15 ? 8 : type == 16 ? 1 : 4;
  // Checks count times a per-element size: 8 bytes for doubles, 4 for integers and 1 for objects.
  // For example, 3 doubles need 24 bytes.
  if (!Fits(stream, count, unit)) return GiveUp(stream);
  std::vector<Variant> elements(static_cast<std::size_t>(count));
  for (auto& element : elements) {
    // Ends early when the data runs out; elements not reached stay empty.
    if (stream.bytesAvailable() < 1) break;
    switch (type) {
      case 13:
        element = Variant::Number(stream.readInt());
        break;
      case 14:
        element = Variant::Number(static_cast<double>(stream.readUnsignedInt()));
        break;
      case 15:
        element = Variant::Number(stream.readDouble());
        break;
      default:
        element = ReadValue(stream);
    }
  }

  Variant result = Variant::ValueArray(std::move(elements));
  if (AmfTypeAnnotation()) {
    // Indexed by type minus 13, so types 13 to 16 map to positions 0 to 3.
    static constexpr std::string_view kNames[] = {"矢量整数", "矢量无符号整数", "矢量双精度数",
                                                  "矢量对象"};
    result = Annotated(type, kNames[type - 13], result, [&](DictionaryTree& t) {
      t.SetBool(kFixedVectorKey, fixed);
      if (type == 16) t.SetValue(kVectorTypeNameKey, Variant::Text(type_name));
    });
  }
  SetObjectRef(result, position, true);
  return result;
}

Variant Amf3Codec::ReadDictionary(protocol::ByteStream& stream) {
  const int32_t header = ReadU29(stream);
  if (IsReference(header)) return GetObjectRef(header >> 1);
  const int32_t count = header >> 1;
  const bool weak_keys = stream.readBoolean();
  // The weak-keys flag is read before the slot is reserved, but the slot is still taken before any
  // entries are read.
  const std::size_t position = SetObjectRef({});
  // Each entry is at least a key byte and a value byte.
  if (!Fits(stream, count, 2)) return GiveUp(stream);

  DictionaryTree tree;
  for (int32_t i = 0; i < count; ++i) {
    if (stream.bytesAvailable() < 1) break;
    const Variant key = ReadValue(stream);
    Variant value = ReadValue(stream);
    // Text keys are used as they are. Any other key is converted with ToNumber and TruncToInt64
    // and stored as decimal text; for example, number 5 becomes "5".
    if (key.kind() == VariantKind::kText) {
      tree.SetValue(key.shared_text(), std::move(value));
    } else {
      tree.SetValue(std::to_string(TruncToInt64(ToNumber(key))), std::move(value));
    }
  }

  Variant result = tree.GetDictionaryVariant();
  if (AmfTypeAnnotation()) {
    result = Annotated(17, "字典类型", result,
                       [&](DictionaryTree& t) { t.SetBool(kWeakKeysKey, weak_keys); });
  }
  SetObjectRef(result, position, true);
  return result;
}

}  // namespace amf
