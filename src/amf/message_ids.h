#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "amf/dictionary_tree.h"
#include "amf/variant.h"

namespace amf {

// Removes the annotation wrappers from a value: an annotated tree of type 9, 10, 16 or 17
// gives its content with the wrappers removed in turn, any other annotated tree its
// content unchanged, a plain tree a new tree of unwrapped values, and an array of
// objects, errors or values the same for each element.
Variant StripTypeAnnotations(const Variant& value);
// An array of n > 0 elements gives n bytes (each element's number, low 8 bits); anything
// else gives none.
std::vector<uint8_t> VariantToBytes(const Variant& value);
// Sixteen bytes give "00010203-0405-0607-0809-0A0B0C0D0E0F"; any other count gives the
// bytes as upper-case hex pairs separated by one blank.
std::string IdBytesToText(const Variant& value);
// Hex digits of a UUID text (dashes, blanks and CR LF pairs removed; a character that is
// no hex digit counts 0; an odd last digit is dropped) as an annotated byte array.
Variant UuidTextToByteArray(std::string_view text);
// Present for the message writers: neither empty, null, an error nor an error array.
bool HasUsableValue(const DictionaryTree& tree, std::string_view key);

}  // namespace amf
