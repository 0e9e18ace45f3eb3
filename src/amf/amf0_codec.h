#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "amf/dictionary_tree.h"
#include "amf/nesting.h"
#include "amf/variant.h"
#include "platform/date_time.h"
#include "protocol/byte_stream.h"

namespace amf {

// Reads and writes one top-level AMF0 value; the reference table lives as long as the
// object. The AMF3 switch byte hands over to a fresh Amf3Codec, and annotated values of
// AMF3 types are written by one. Reading never fails: at the end of the data values read
// empty and loops stop; an unsupported type byte, a count or length larger than the bytes
// left, or nesting deeper than kMaxReadDepth ends the reading of the stream with an empty
// value.
class Amf0Codec {
 public:
  explicit Amf0Codec(int read_depth = 0, WritePath write_path = {});

  void Reset() {
    references_.clear();
    write_path_.ResetWork();
  }

  // Reads the type byte first unless `type_given`.
  Variant ReadValue(protocol::ByteStream& stream, int type = 0, bool type_given = false);
  Variant ReadNumber(protocol::ByteStream& stream) { return Variant::Number(stream.readDouble()); }
  Variant ReadBoolean(protocol::ByteStream& stream) { return Variant::Bool(stream.readBoolean()); }
  Variant ReadString(protocol::ByteStream& stream);
  Variant ReadObject(protocol::ByteStream& stream);
  Variant ReadDate(protocol::ByteStream& stream);
  Variant ReadStrictArray(protocol::ByteStream& stream);
  Variant ReadReference(protocol::ByteStream& stream);
  Variant ReadEcmaArray(protocol::ByteStream& stream);
  Variant ReadLongString(protocol::ByteStream& stream);
  Variant ReadXml(protocol::ByteStream& stream) { return ReadLongString(stream); }
  Variant ReadTypedObject(protocol::ByteStream& stream);

  // Append a copy and give the new size (the entry's position from 1); with `replace`,
  // overwrite the entry at `position` (from 1) when it exists. Reading is from 0; out of
  // range gives an empty value.
  std::size_t SetReference(Variant value, std::size_t position = 0, bool replace = false);
  Variant GetReference(int64_t index) const;

  // Writes every kind; a tree met again inside itself, or nested deeper than
  // kMaxWriteDepth, is written as null. A write that passes the budget of the codec's
  // life (its write path's, by default kMaxWriteValues and kMaxWriteBytes, AMF3 parts
  // included) or meets a value with no encoding stops early and is failed: what it
  // wrote is to be dropped.
  void WriteValue(protocol::ByteStream& stream, const Variant& value);
  bool write_failed() const { return write_path_.failed(); }
  void WriteString(protocol::ByteStream& stream, std::string_view text);
  void WriteXml(protocol::ByteStream& stream, const Variant& value);
  void WriteNumber(protocol::ByteStream& stream, double number);
  void WriteBoolean(protocol::ByteStream& stream, bool flag);
  void WriteDate(protocol::ByteStream& stream, const platform::DateTime& date);
  void WriteStrictArray(protocol::ByteStream& stream, const Variant& array);
  void WriteObject(protocol::ByteStream& stream, const Variant& value);
  void WriteNull(protocol::ByteStream& stream) { stream.writeByte(0x05); }
  void WriteTypedObject(protocol::ByteStream& stream, const DictionaryTree& annotated);

 private:
  // The members of an object or ECMA array up to the end marker.
  Variant ReadMembers(protocol::ByteStream& stream, bool with_count);
  // A 16-bit length and that many UTF-8 bytes; false (and the stream given up) when the
  // length passes the bytes left.
  bool ReadShortText(protocol::ByteStream& stream, std::string& text);
  void WriteMembers(protocol::ByteStream& stream, const DictionaryTree& tree);
  // A plain object of `tree`, which is not yet on the write path.
  void WriteContentObject(protocol::ByteStream& stream, const DictionaryTree& tree);

  std::vector<Variant> references_;
  int read_depth_ = 0;
  WritePath write_path_;
};

}  // namespace amf
