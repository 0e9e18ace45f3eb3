#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "amf/dictionary_tree.h"
#include "amf/object_stream.h"
#include "amf/type_annotation.h"
#include "amf/variant.h"
#include "protocol/byte_stream.h"

namespace amf::test {

using Bytes = std::vector<uint8_t>;

// Joins byte runs, so vectors can be written as the wire rules lay them out.
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes Ascii(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline protocol::ByteStream StreamOf(Bytes bytes, int encoding,
                                     int endian = protocol::ByteStream::kBigEndian) {
  protocol::ByteStream stream;
  stream.endian(endian);
  stream.objectEncoding(encoding);
  stream.setData(std::move(bytes));
  return stream;
}

inline Bytes Written(const Variant& value, int encoding,
                     int endian = protocol::ByteStream::kBigEndian) {
  protocol::ByteStream stream = StreamOf({}, encoding, endian);
  WriteObjectValue(stream, value);
  return stream.getData();
}

// Builds an object value with its keys in the order given.
inline Variant Tree(std::initializer_list<std::pair<std::string_view, Variant>> members) {
  DictionaryTree tree;
  for (const auto& [key, value] : members) tree.SetValue(key, value);
  return tree.GetDictionaryVariant();
}

inline Variant Num(double n) { return Variant::Number(n); }
inline Variant Txt(std::string text) { return Variant::Text(std::move(text)); }
inline Variant Arr(std::vector<Variant> values) { return Variant::ValueArray(std::move(values)); }

// Turns the annotation switch on for one test.
struct AnnotationOn {
  AnnotationOn() { SetAmfTypeAnnotation(true); }
  ~AnnotationOn() { SetAmfTypeAnnotation(false); }
  AnnotationOn(const AnnotationOn&) = delete;
  AnnotationOn& operator=(const AnnotationOn&) = delete;
};

// Kind, payload and, for trees, keys in order and values, compared all the way down.
bool SameValue(const Variant& a, const Variant& b);
// A readable dump for failure messages.
std::string Describe(const Variant& value);

}  // namespace amf::test

namespace amf {
// Lets gtest print values in failure messages.
inline void PrintTo(const Variant& value, std::ostream* os) { *os << test::Describe(value); }
}  // namespace amf
