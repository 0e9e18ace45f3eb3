#include "amf/dictionary_json.h"

#include <charconv>
#include <utility>
#include <vector>

#include "amf/nesting.h"
#include "amf/variant_convert.h"

namespace amf {

namespace {

int NormalStyle(int style) { return style >= 0 && style <= 3 ? style : 0; }

// Keys are escaped only by styles 1 and 3, so style 2 writes them as they are.
std::string EscapeKey(std::string_view key, int style) {
  if (style == 1) return EscapeJsonText(key);
  if (style == 3) return EscapeJsonUnicode(key);
  return std::string(key);
}

// Styles 2 and 3 both reach this branch, because NormalStyle has already limited the style to 0 to
// 3.
std::string EscapeValueText(std::string_view text, int style) {
  if (style == 1) return EscapeJsonText(text);
  if (style >= 2) return EscapeJsonUnicode(text);
  return std::string(text);
}

// As printf's "%.13g" prints it, but free of the process locale.
std::string JsonNumber(double value) {
  char buffer[64];
  // General format with 13 significant digits; 0.1 gives "0.1" and 1e20 gives "1e+20".
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 13);
  return std::string(buffer, result.ptr);
}

// One code point from the front of `text`; a malformed sequence gives U+FFFD for its
// first byte only, so decoding resumes at the next byte.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  constexpr char32_t kReplacement = 0xFFFD;
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  int extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  // The lead byte sets the sequence length and its payload bits; for example, C3 A9 gives 3, then
  // (3 << 6) | 0x29 = 0xE9.
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  // The last continuation byte sits at i + extra, so that index must lie inside the text.
  if (i + static_cast<std::size_t>(extra) >= text.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char next = byte(i + static_cast<std::size_t>(k));
    if ((next & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  // Rejects overlong forms, values past U+10FFFF and surrogate code points; for example, C0 80
  // decodes to 0, which is below 0x80, and becomes U+FFFD.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

std::vector<uint8_t> Utf8ToUtf16Le(std::string_view text) {
  std::vector<uint8_t> out;
  out.reserve(text.size() * 2);
  // Each UTF-16 unit is stored low byte first.
  const auto unit = [&](char32_t u) {
    out.push_back(static_cast<uint8_t>(u & 0xFF));
    out.push_back(static_cast<uint8_t>(u >> 8));
  };
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = NextCodePoint(text, i);
    // Code points above U+FFFF become a surrogate pair; U+1F600 gives 0xD83D, then 0xDE00.
    if (cp >= 0x10000) {
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return out;
}

// Appends to one output text, so the cost is linear in what is written.
class JsonWriter {
 public:
  JsonWriter(int style, WriteBudget budget) : style_(NormalStyle(style)), path_(budget) {}

  // The text written, or the empty text when the write passed its budget.
  std::string Take() && {
    if (path_.failed()) return {};
    return std::move(out_);
  }

  void Tree(const DictionaryRef& dictionary) {
    // The scope is given this dictionary so that the path can refuse a tree it is already inside;
    // a refused level prints null.
    WritePath::Scope level(path_, dictionary.get());
    if (!level.allowed()) {
      out_ += "null";
      return;
    }
    const auto& entries = dictionary->entries();
    if (entries.empty()) {
      out_ += "{ }";
      return;
    }
    out_ += '{';
    // A budget failure ends the loop with the text unfinished, and Take then discards it.
    for (std::size_t i = 0; i < entries.size() && !path_.failed(); ++i) {
      out_ += '"';
      out_ += EscapeKey(*entries[i].key, style_);
      out_ += "\":";
      Value(entries[i].value);
      out_ += i + 1 < entries.size() ? ',' : '}';
    }
  }

  void Value(const Variant& value) {
    // Each value is charged against the budget, given the output length so far, before anything of
    // it is written.
    if (!path_.Spend(out_.size())) return;
    switch (value.kind()) {
      case VariantKind::kNumber:
        out_ += JsonNumber(value.number());
        break;
      case VariantKind::kText:
        out_ += '"';
        out_ += EscapeValueText(value.text(), style_);
        out_ += '"';
        break;
      case VariantKind::kBool:
        out_ += value.boolean() ? "true" : "false";
        break;
      case VariantKind::kDate:
        out_ += '"';
        out_ += DateText(value.date());
        out_ += '"';
        break;
      case VariantKind::kObject:
        // A null object goes through DictionaryTree, which gives it a new empty dictionary, so it
        // prints "{ }".
        Tree(DictionaryTree(value.object()).GetDictionaryObject());
        break;
      default:
        if (value.IsArray()) {
          Array(value);
        } else {
          out_ += "null";
        }
    }
  }

  void Array(const Variant& array) {
    // An array has no identity to track, so only the depth bound limits it.
    WritePath::Scope level(path_);
    if (!level.allowed()) {
      out_ += "null";
      return;
    }
    if (array.size() == 0) {
      out_ += "[ ]";
      return;
    }
    out_ += '[';
    for (std::size_t i = 0; i < array.size() && !path_.failed(); ++i) {
      if (i > 0) out_ += ',';
      Value(array.at(i));
    }
    out_ += ']';
  }

 private:
  int style_;
  WritePath path_;
  std::string out_;
};

}  // namespace

std::string WriteDictionaryJson(const DictionaryTree& tree, int style, WriteBudget budget) {
  JsonWriter writer(style, budget);
  writer.Tree(tree.GetDictionaryObject());
  // Each call makes its own writer, so the budget is counted per call.
  return std::move(writer).Take();
}

std::string WriteJsonValue(const Variant& value, int style, WriteBudget budget) {
  JsonWriter writer(style, budget);
  writer.Value(value);
  return std::move(writer).Take();
}

std::string WriteJsonArray(const Variant& array, int style, WriteBudget budget) {
  JsonWriter writer(style, budget);
  writer.Array(array);
  return std::move(writer).Take();
}

std::string EscapeJsonText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Works byte by byte, so multibyte UTF-8 characters pass through unchanged.
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '/':
        out += "\\/";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string EscapeJsonUnicode(std::string_view text) {
  return Utf16ToJsonEscapes(Utf8ToUtf16Le(text));
}

std::string Utf16ToJsonEscapes(std::span<const uint8_t> utf16le) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Six output characters for each two-byte unit, with an odd count rounded up.
  out.reserve((utf16le.size() + 1) / 2 * 6);
  for (std::size_t i = 0; i < utf16le.size(); i += 2) {
    const uint8_t low = utf16le[i];
    const uint8_t high = i + 1 < utf16le.size() ? utf16le[i + 1] : 0;
    out += "\\u";
    out += kHex[high >> 4];
    out += kHex[high & 0xF];
    out += kHex[low >> 4];
    out += kHex[low & 0xF];
  }
  return out;
}

}  // namespace amf
