/*
 * Turns message ID values into text and back, and removes type annotations from values. An
 * annotated value is an object that has a type key. StripTypeAnnotations replaces such a value
 * with its content, strips that content again for four types, and rebuilds plain objects and
 * arrays around their stripped children. IdBytesToText strips first, so an annotated byte array
 * prints like a raw one. UuidTextToByteArray produces an annotated byte array.
 */
#include "amf/message_ids.h"

#include "amf/nesting.h"
#include "amf/type_annotation.h"
#include "amf/variant_convert.h"

namespace amf {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendHex(std::string& out, uint8_t byte) {
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

std::string RemoveAll(std::string text, std::string_view part) {
  // The search restarts at the erase point, since the text after it has moved left; "a--b" with
  // "-" gives "ab".
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
    text.erase(at, part.size());
  }
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Any other character reads as 0, so "G1" gives the byte 0x01.
  return 0;
}

// Values read from a stream nest at most kMaxReadDepth deep; the bound only stops a tree
// that was built to contain itself.
Variant Strip(const Variant& value, int depth) {
  // Past the depth bound the value is returned as it stands, annotations included.
  if (depth >= kMaxWriteDepth) return value;
  if (value.kind() == VariantKind::kObject) {
    const DictionaryTree tree(value.object());
    if (tree.HasKey(kTypeKey)) {
      const int type = TruncToInt32(tree.GetNumber(kTypeKey));
      const Variant content = tree.GetValue(kContentKey);
      // Only these four types have their content stripped again; content under any other type is
      // returned unchanged.
      const bool nested = type == 9 || type == 10 || type == 16 || type == 17;
      return nested ? Strip(content, depth + 1) : content;
    }
    // Builds a new dictionary, so the input tree, which other holders may share, stays unchanged.
    DictionaryTree plain;
    for (const auto& entry : tree.GetDictionaryObject()->entries()) {
      plain.SetItem(entry.key, Strip(entry.value, depth + 1));
    }
    return plain.GetDictionaryVariant();
  }
  const VariantKind kind = value.kind();
  if (kind == VariantKind::kObjectArray || kind == VariantKind::kErrorArray ||
      kind == VariantKind::kValueArray) {
    std::vector<Variant> elements;
    elements.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i)
      elements.push_back(Strip(value.at(i), depth + 1));
    // All three array kinds come back as a value array of stripped elements.
    return Variant::ValueArray(std::move(elements));
  }
  return value;
}

}  // namespace

Variant StripTypeAnnotations(const Variant& value) { return Strip(value, 0); }

std::vector<uint8_t> VariantToBytes(const Variant& value) {
  if (!value.IsArray()) return {};
  return ToBytes(value);
}

std::string IdBytesToText(const Variant& value) {
  const std::vector<uint8_t> bytes = VariantToBytes(StripTypeAnnotations(value));
  std::string out;
  // Sixteen bytes print grouped 4-2-2-2-6 with dashes; any other length prints as hex pairs with
  // spaces, for example "0A FF".
  if (bytes.size() == 16) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
      AppendHex(out, bytes[i]);
    }
    return out;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ' ';
    AppendHex(out, bytes[i]);
  }
  return out;
}

Variant UuidTextToByteArray(std::string_view text) {
  // Dashes, CRLF pairs and spaces are dropped, and lower-case letters are raised so that HexDigit
  // sees upper case.
  std::string digits = RemoveAll(RemoveAll(RemoveAll(std::string(text), "-"), "\r\n"), " ");
  for (char& c : digits) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // A trailing odd digit is dropped, so "ABC" gives the single byte 0xAB.
  std::vector<uint8_t> bytes(digits.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<uint8_t>(16 * HexDigit(digits[2 * i]) + HexDigit(digits[2 * i + 1]));
  }
  // Stored as an annotated value, whose bytes StripTypeAnnotations gives back as plain content.
  DictionaryTree annotated = NewAnnotated(12, "字节集");
  annotated.SetBytes(kContentKey, bytes);
  return annotated.GetDictionaryVariant();
}

bool HasUsableValue(const DictionaryTree& tree, std::string_view key) {
  // A missing key reads as an empty value, so it also gives false.
  switch (tree.GetItemType(key)) {
    case VariantKind::kEmpty:
    case VariantKind::kNull:
    case VariantKind::kError:
    case VariantKind::kErrorArray:
      return false;
    default:
      return true;
  }
}

}  // namespace amf
