/*
 * Keeps an INI file as its lines, each with its original GBK bytes and, for section and key lines,
 * a decoded and case-folded name, so unchanged lines are written back byte for byte. FromBytes
 * splits the bytes into lines and ParseLine classifies each; lines before the first header form
 * the preamble, and every header opens a Section that holds the lines up to the next one. Queries
 * find the first section and key by folded name, and changes rebuild a line from UTF-8 text
 * through Utf8ToGbk and ParseLine. The one-shot functions wrap one load, one call and, for
 * changes, one atomic save, turning any exception into a default or false.
 */
#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/file_io.h"
#include "platform/text_encoding.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// An empty or all-blank text gives an empty view; "  a b\t" gives "a b".
std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

// Only the first line of a text: a line end inside a name or value would break the file.
std::string_view FirstLine(std::string_view s) { return s.substr(0, s.find_first_of("\r\n")); }

// A name as the caller gives it, made fit for a lookup or a line.
std::string_view CleanName(std::string_view s) { return Trim(FirstLine(s)); }

// Only ASCII letters change; the bytes of multi-byte UTF-8 characters are all 0x80 or above and
// stay as they are.
std::string FoldCase(std::string_view s) {
  std::string folded(s);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

// Length of a UTF-8 character from its lead byte: below 0xC0 one byte, 0xC0 to 0xDF two, 0xE0 to
// 0xEF three, otherwise four.
size_t Utf8CharLength(unsigned char lead) {
  if (lead < 0xC0) return 1;  // ASCII (or a stray continuation byte, taken alone)
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// The longest prefix of `value` that takes at most `max_bytes` bytes in GBK, cut between
// characters.
std::string CutToGbkBytes(std::string value, size_t max_bytes) {
  // A character never takes more bytes in GBK than in UTF-8, so a short value fits as it is.
  if (value.size() <= max_bytes) return value;
  size_t gbk_bytes = 0;
  size_t pos = 0;
  while (pos < value.size()) {
    const auto lead = static_cast<unsigned char>(value[pos]);
    // The min keeps a sequence cut short at the end of the text from reaching past it.
    const size_t length = std::min(Utf8CharLength(lead), value.size() - pos);
    const size_t char_bytes =
        lead < 0x80 ? 1 : GbkByteLength(std::string_view(value).substr(pos, length));
    // With max_bytes 4 and three characters of two GBK bytes each (nine UTF-8 bytes), two fit and
    // pos stops at byte 6.
    if (gbk_bytes + char_bytes > max_bytes) break;
    gbk_bytes += char_bytes;
    pos += length;
  }
  value.resize(pos);
  return value;
}

// Windows drops one matching pair of double or single quotes around a value.
// Windows returns a default without its trailing blanks.
std::string DefaultValue(std::string_view value) {
  // find_last_not_of gives npos for an empty or all-space text, and npos + 1 wraps to 0, so that
  // reads as empty; only spaces are dropped, not tabs.
  value = value.substr(0, value.find_last_not_of(' ') + 1);
  return std::string(value);
}

// A lone quote character is kept, and so is a mismatched pair: 'a' gives a, while "a' stays as it
// is.
std::string_view StripQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

// ---- IniDocument ---------------------------------------------------------------------------

IniDocument::Line IniDocument::ParseLine(std::string raw, bool first_line) {
  Line line;
  line.raw = std::move(raw);
  std::string_view bytes = line.raw;
  // The byte order mark is skipped only for parsing; raw keeps it, so a save writes it back.
  if (first_line && bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) bytes.remove_prefix(3);
  const std::string text = GbkToUtf8(bytes);
  const std::string_view trimmed = Trim(text);
  // Blank lines and ';' comments stay kOther and are only carried along.
  if (trimmed.empty() || trimmed.front() == ';') return line;
  if (trimmed.front() == '[') {
    std::string_view name = trimmed.substr(1);
    // The last ']' closes the name, so "[a]b]" names a]b; with no ']' the rest of the line is the
    // name.
    const size_t close = name.rfind(']');
    if (close != std::string_view::npos) name = name.substr(0, close);
    line.kind = Line::Kind::kSection;
    line.name = std::string(Trim(name));
    line.folded = FoldCase(CleanName(line.name));
    return line;
  }
  // The first '=' splits the line, so a value may itself hold '='; a line "=x" has an empty key
  // and stays kOther.
  const size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return line;
  const std::string_view key = Trim(trimmed.substr(0, equals));
  if (key.empty()) return line;
  line.kind = Line::Kind::kKey;
  line.name = std::string(key);
  line.folded = FoldCase(CleanName(line.name));
  line.value = std::string(Trim(trimmed.substr(equals + 1)));
  return line;
}

IniDocument IniDocument::FromBytes(std::string_view bytes) {
  IniDocument doc;
  Section* current = nullptr;
  bool first = true;
  while (!bytes.empty()) {
    // CR LF, LF and a lone CR each end a line, as on Windows.
    const size_t end = bytes.find_first_of("\r\n");
    const std::string_view raw = bytes.substr(0, end);
    // For "a\r\rb" the lines are "a", "" and "b"; a final line end leaves no empty line after it,
    // since the loop stops when nothing is left.
    size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end != std::string_view::npos && bytes[end] == '\r' && next < bytes.size() &&
        bytes[next] == '\n') {
      ++next;
    }
    bytes.remove_prefix(next);
    Line line = ParseLine(std::string(raw), first);
    first = false;
    // Every header opens its own Section, a repeated name too; FindSection later sees only the
    // first.
    if (line.kind == Line::Kind::kSection) {
      doc.sections_.push_back(Section{std::move(line), {}});
      // Taken after the push_back, since growing sections_ may move the sections already in it.
      current = &doc.sections_.back();
    } else if (current != nullptr) {
      current->lines.push_back(std::move(line));
    } else {
      doc.preamble_.push_back(std::move(line));
    }
  }
  return doc;
}

std::optional<IniDocument> IniDocument::TryLoad(const std::filesystem::path& path) {
  try {
    std::string bytes;
    switch (ReadFileBytes(path, bytes)) {
      case FileRead::kOk:
        return FromBytes(bytes);
      case FileRead::kMissing:
        // A missing file is an empty document, so a writer creates the file.
        return IniDocument();
      case FileRead::kError:
        break;
    }
  } catch (...) {
  }
  // Read errors and exceptions alike give nothing.
  return std::nullopt;
}

IniDocument IniDocument::Load(const std::filesystem::path& path) {
  std::optional<IniDocument> doc = TryLoad(path);
  return doc ? std::move(*doc) : IniDocument();
}

// Linear search that returns the first section with that folded name.
IniDocument::Section* IniDocument::FindSection(std::string_view folded_name) {
  for (Section& section : sections_) {
    if (section.header.folded == folded_name) return &section;
  }
  return nullptr;
}

const IniDocument::Section* IniDocument::FindSection(std::string_view folded_name) const {
  for (const Section& section : sections_) {
    if (section.header.folded == folded_name) return &section;
  }
  return nullptr;
}

std::string IniDocument::Read(std::string_view section, std::string_view key,
                              std::string_view default_value) const {
  const std::string folded_key = FoldCase(CleanName(key));
  const Section* found = FindSection(FoldCase(CleanName(section)));
  // An empty key name matches no line and gives the default.
  if (found == nullptr || folded_key.empty()) return DefaultValue(default_value);
  for (const Line& line : found->lines) {
    if (line.kind == Line::Kind::kKey && line.folded == folded_key) {
      // Quotes are stripped before the cut, so they do not count against the limit.
      return CutToGbkBytes(std::string(StripQuotes(line.value)), kIniMaxValueBytes);
    }
  }
  return DefaultValue(default_value);
}

bool IniDocument::HasKey(std::string_view section, std::string_view key) const {
  const std::string folded_key = FoldCase(CleanName(key));
  const Section* found = FindSection(FoldCase(CleanName(section)));
  if (found == nullptr) return false;
  return std::any_of(found->lines.begin(), found->lines.end(), [&](const Line& line) {
    return line.kind == Line::Kind::kKey && line.folded == folded_key;
  });
}

bool IniDocument::HasSection(std::string_view section) const {
  return FindSection(FoldCase(CleanName(section))) != nullptr;
}

void IniDocument::Write(std::string_view section, std::string_view key, std::string_view value) {
  const std::string_view section_name = CleanName(section);
  const std::string_view key_name = CleanName(key);
  if (section_name.empty() || key_name.empty()) return;
  value = FirstLine(value);

  Section* target = FindSection(FoldCase(section_name));
  if (target == nullptr) {
    std::string header = "[";
    header.append(section_name);
    header.push_back(']');
    // The header is built in UTF-8 and encoded so that ParseLine fills name and folded as it does
    // for a loaded line; the new section goes after every line of the last one.
    sections_.push_back(Section{ParseLine(Utf8ToGbk(header), false), {}});
    target = &sections_.back();
  }

  const std::string folded_key = FoldCase(key_name);
  std::vector<Line>& lines = target->lines;
  auto existing = std::find_if(lines.begin(), lines.end(), [&](const Line& line) {
    return line.kind == Line::Kind::kKey && line.folded == folded_key;
  });
  if (existing != lines.end()) {
    // Keep the key's spelling in the file and its place.
    std::string text = existing->name;
    // raw is rebuilt as name=value, so the old spacing around '=' is not kept.
    text.push_back('=');
    text.append(value);
    *existing = ParseLine(Utf8ToGbk(text), false);
    return;
  }

  std::string text(key_name);
  text.push_back('=');
  text.append(value);
  // After the section's last key line; with no key line, after its last non-blank line, so
  // that the blank lines that separate it from the next section stay after it.
  size_t insert_at = 0;
  // Lines [key, comment, blank] give insert_at 1; [comment, blank] give 1 through the second loop;
  // all-blank lines or no lines give 0, right after the header.
  for (size_t i = lines.size(); i > 0; --i) {
    if (lines[i - 1].kind == Line::Kind::kKey) {
      insert_at = i;
      break;
    }
  }
  if (insert_at == 0) {
    for (size_t i = lines.size(); i > 0; --i) {
      // raw is GBK, but blanks are plain ASCII bytes there too.
      if (!Trim(lines[i - 1].raw).empty()) {
        insert_at = i;
        break;
      }
    }
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert_at),
               ParseLine(Utf8ToGbk(text), false));
}

void IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  const std::string folded_key = FoldCase(CleanName(key));
  Section* found = FindSection(FoldCase(CleanName(section)));
  if (found == nullptr || folded_key.empty()) return;
  // Every duplicate of the key goes, while Write changes only the first.
  std::erase_if(found->lines, [&](const Line& line) {
    return line.kind == Line::Kind::kKey && line.folded == folded_key;
  });
}

void IniDocument::DeleteSection(std::string_view section) {
  const std::string folded = FoldCase(CleanName(section));
  // Every section with the name goes, along with its lines; the preamble stays.
  std::erase_if(sections_, [&](const Section& s) { return s.header.folded == folded; });
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  // seen holds views into the sections' own folded strings, which stay put while the const
  // document is read.
  std::vector<std::string_view> seen;
  for (const Section& section : sections_) {
    if (std::find(seen.begin(), seen.end(), section.header.folded) != seen.end()) continue;
    seen.push_back(section.header.folded);
    // The first spelling is kept: [Main] followed by [MAIN] gives only Main.
    names.push_back(section.header.name);
  }
  return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  const Section* found = FindSection(FoldCase(CleanName(section)));
  if (found == nullptr) return names;
  std::vector<std::string_view> seen;
  for (const Line& line : found->lines) {
    if (line.kind != Line::Kind::kKey) continue;
    if (std::find(seen.begin(), seen.end(), line.folded) != seen.end()) continue;
    seen.push_back(line.folded);
    names.push_back(line.name);
  }
  return names;
}

std::string IniDocument::ToBytes() const {
  std::string out;
  auto append = [&out](const Line& line) {
    out.append(line.raw);
    // Every line, the last included, ends in CR LF, so lone LF or CR ends become CR LF on save.
    out.append("\r\n");
  };
  for (const Line& line : preamble_) append(line);
  for (const Section& section : sections_) {
    append(section.header);
    for (const Line& line : section.lines) append(line);
  }
  return out;
}

bool IniDocument::Save(const std::filesystem::path& path,
                       std::optional<std::filesystem::perms> mode) const {
  try {
    return WriteFileAtomically(path, ToBytes(), mode);
  } catch (...) {
    return false;
  }
}

// ---- One-shot functions ----------------------------------------------------------------------

std::string IniRead(const std::filesystem::path& path, std::string_view section,
                    std::string_view key, std::string_view default_value) {
  try {
    return IniDocument::Load(path).Read(section, key, default_value);
  } catch (...) {
    // Anything that throws reads as the default, trimmed the way Read trims it.
    return DefaultValue(default_value);
  }
}

bool IniWrite(const std::filesystem::path& path, std::string_view section, std::string_view key,
              std::string_view value, std::optional<std::filesystem::perms> mode) {
  // An empty name returns before the file is touched, so nothing is loaded or saved.
  if (CleanName(section).empty() || CleanName(key).empty()) return false;
  try {
    std::optional<IniDocument> doc = IniDocument::TryLoad(path);
    // A file that exists but cannot be read is not replaced.
    if (!doc) return false;
    doc->Write(section, key, value);
    return doc->Save(path, mode);
  } catch (...) {
    return false;
  }
}

bool IniDeleteKey(const std::filesystem::path& path, std::string_view section, std::string_view key,
                  std::optional<std::filesystem::perms> mode) {
  try {
    std::optional<IniDocument> doc = IniDocument::TryLoad(path);
    if (!doc) return false;
    // A missing key returns true without a save, so a missing file stays missing and an unchanged
    // file is not rewritten.
    if (!doc->HasKey(section, key)) return true;
    doc->DeleteKey(section, key);
    return doc->Save(path, mode);
  } catch (...) {
    return false;
  }
}

bool IniDeleteSection(const std::filesystem::path& path, std::string_view section,
                      std::optional<std::filesystem::perms> mode) {
  try {
    std::optional<IniDocument> doc = IniDocument::TryLoad(path);
    if (!doc) return false;
    // As with keys, nothing to delete means no save.
    if (!doc->HasSection(section)) return true;
    doc->DeleteSection(section);
    return doc->Save(path, mode);
  } catch (...) {
    return false;
  }
}

std::vector<std::string> IniSectionNames(const std::filesystem::path& path) {
  try {
    // Load reads an unreadable file as empty, which gives an empty list.
    return IniDocument::Load(path).SectionNames();
  } catch (...) {
    return {};
  }
}

std::vector<std::string> IniKeyNames(const std::filesystem::path& path, std::string_view section) {
  try {
    return IniDocument::Load(path).KeyNames(section);
  } catch (...) {
    return {};
  }
}

}  // namespace platform
