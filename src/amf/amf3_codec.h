#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "amf/dictionary_tree.h"
#include "amf/nesting.h"
#include "amf/variant.h"
#include "platform/date_time.h"
#include "protocol/byte_stream.h"

namespace amf {

struct Amf3Traits {
  std::string class_name;
  std::vector<SharedText> member_names;
  int member_count = 0;  // the count field of the traits header
  bool externalizable = false;
  bool dynamic = false;
};
using TraitsRef = std::shared_ptr<const Amf3Traits>;

// Reads and writes one top-level AMF3 value; its reference tables, writer state and write
// budget live as long as the object (or until Reset). Reading never fails: at the end of the data
// values read empty and loops stop; a count or length larger than the bytes left, or nesting deeper
// than kMaxReadDepth, ends the reading of the stream with an empty value.
class Amf3Codec {
 public:
  // An AMF0 value that hands over to a fresh AMF3 codec passes its nesting on.
  explicit Amf3Codec(int read_depth = 0, WritePath write_path = {});

  void Reset();

  // Reading.
  Variant ReadValue(protocol::ByteStream& stream);
  int32_t ReadU29(protocol::ByteStream& stream);
  // The 29 bits sign-extended.
  int32_t ReadInteger(protocol::ByteStream& stream);
  double ReadDouble(protocol::ByteStream& stream) { return stream.readDouble(); }
  Variant ReadString(protocol::ByteStream& stream);
  SharedText ReadStringRef(protocol::ByteStream& stream);
  Variant ReadXml(protocol::ByteStream& stream, bool is_xml);
  Variant ReadDate(protocol::ByteStream& stream);
  Variant ReadArray(protocol::ByteStream& stream);
  Variant ReadObject(protocol::ByteStream& stream);
  Variant ReadByteArray(protocol::ByteStream& stream);
  Variant ReadVectorInt(protocol::ByteStream& stream) { return ReadVector(stream, 13); }
  Variant ReadVectorUInt(protocol::ByteStream& stream) { return ReadVector(stream, 14); }
  Variant ReadVectorDouble(protocol::ByteStream& stream) { return ReadVector(stream, 15); }
  Variant ReadVectorObject(protocol::ByteStream& stream) { return ReadVector(stream, 16); }
  Variant ReadDictionary(protocol::ByteStream& stream);
  // The body of an externalizable object of a known class, by its short name (any letter
  // case); an unknown name reads nothing and gives an empty value.
  Variant ReadExternal(protocol::ByteStream& stream, std::string_view short_name);
  // Signed flag bytes, read while bit 7 of the byte just read is set.
  std::vector<int> ReadMessageFlags(protocol::ByteStream& stream);

  // Reference tables; indexes from 0 as on the wire. Out of range: the empty text, an
  // empty value, or the absent traits entry (one empty member name).
  SharedText GetStringRef(int64_t index) const;
  Variant GetObjectRef(int64_t index) const;
  TraitsRef GetTraitsRef(int64_t index) const;
  // Append a copy and give the new size (the entry's position from 1); with `replace`,
  // overwrite the entry at `position` (from 1) when it exists and give the size.
  std::size_t SetObjectRef(Variant value, std::size_t position = 0, bool replace = false);
  std::size_t SetTraitsRef(TraitsRef traits, std::size_t position = 0, bool replace = false);

  // Writing. Every kind of value is written; a tree met again inside itself, or nested
  // deeper than kMaxWriteDepth, is written as null. A write that passes the budget of
  // the codec's life (its write path's, by default kMaxWriteValues and kMaxWriteBytes)
  // or meets a count or length with no encoding stops early and is failed: what it
  // wrote is to be dropped.
  void WriteValue(protocol::ByteStream& stream, const Variant& value);
  void WriteObject(protocol::ByteStream& stream, const Variant& value);
  bool write_failed() const { return write_path_.failed(); }
  // 0 to 2^29 - 1; a negative value gives one byte of its low 7 bits. Larger values have
  // no encoding: nothing is written and the write fails, rather than write damaged bytes.
  void WriteU29(protocol::ByteStream& stream, int64_t value);
  void WriteStringRef(protocol::ByteStream& stream, std::string_view text);
  // The text's position in the write string table, or -1 after appending it.
  int FindOrAddString(std::string_view text);
  void WriteNull(protocol::ByteStream& stream) { stream.writeByte(0x01); }
  void WriteNumber(protocol::ByteStream& stream, double number);
  void WriteString(protocol::ByteStream& stream, std::string_view text);
  void WriteBoolean(protocol::ByteStream& stream, bool flag);
  void WriteDate(protocol::ByteStream& stream, const platform::DateTime& date);
  void WriteXml(protocol::ByteStream& stream, const Variant& value, bool is_xml, bool annotated);
  void WriteArray(protocol::ByteStream& stream, const Variant& value, bool associative,
                  bool annotated);
  void WriteByteArray(protocol::ByteStream& stream, const Variant& value);
  void WriteSealedMembers(protocol::ByteStream& stream, const DictionaryTree& tree);
  void WriteDynamicMembers(protocol::ByteStream& stream, const DictionaryTree& tree);
  // Annotated forms 13 to 16 and 17.
  void WriteVector(protocol::ByteStream& stream, const DictionaryTree& annotated);
  void WriteDictionary(protocol::ByteStream& stream, const DictionaryTree& annotated);
  void WriteExternal(protocol::ByteStream& stream, const DictionaryTree& content,
                     std::string_view short_name);

  // 1 when the message ids last read were texts, 0 when they were bytes.
  int ids_as_text() const { return ids_as_text_; }

 private:
  Variant ReadVector(protocol::ByteStream& stream, int type);
  Variant ReadAbstractMessage(protocol::ByteStream& stream);
  Variant ReadAsyncMessage(protocol::ByteStream& stream);
  Variant ReadAcknowledgeMessage(protocol::ByteStream& stream);
  Variant ReadCommandMessage(protocol::ByteStream& stream);
  Variant ReadArrayCollection(protocol::ByteStream& stream);
  Variant ReadObjectProxy(protocol::ByteStream& stream) { return ReadValue(stream); }
  Variant ReadSerializationProxy(protocol::ByteStream& stream);
  // Reads and drops one value for each set bit from `reserved` up to bit 5.
  void SkipReservedFields(protocol::ByteStream& stream, int flags, int reserved);

  void WriteAbstractMessage(protocol::ByteStream& stream, const DictionaryTree& content);
  void WriteAsyncMessage(protocol::ByteStream& stream, const DictionaryTree& content);
  void WriteAcknowledgeMessage(protocol::ByteStream& stream, const DictionaryTree& content);
  void WriteCommandMessage(protocol::ByteStream& stream, const DictionaryTree& content);
  void WriteArrayCollection(protocol::ByteStream& stream, const DictionaryTree& content);
  void WriteObjectProxy(protocol::ByteStream& stream, const DictionaryTree& content);
  void WriteSerializationProxy(protocol::ByteStream& stream, const DictionaryTree& content);
  // Writes an object whose traits have been decided by WriteObject.
  void WriteObjectBody(protocol::ByteStream& stream, const std::string& class_name,
                       const DictionaryTree& content, bool externalizable);

  // Read side.
  std::vector<Variant> object_table_;
  std::vector<SharedText> string_table_;
  std::vector<TraitsRef> traits_table_;
  int read_depth_ = 0;
  // Write side.
  int plain_traits_written_ = 0;
  int objects_written_ = 0;
  int plain_traits_ordinal_ = 0;
  // Text to its position in the write string table.
  std::unordered_map<std::string, int> write_strings_;
  int sealed_ = 0;
  int ids_as_text_ = 0;
  WritePath write_path_;
};

}  // namespace amf
