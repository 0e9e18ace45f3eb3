#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// INI files with the semantics of the Windows private-profile functions
// (GetPrivateProfileString, WritePrivateProfileString, GetPrivateProfileSectionNames):
// - Section and key names compare without regard to ASCII case; names and values are taken
//   without the blanks and tabs around them; a value enclosed in a matching pair of double or
//   single quotes reads without them, as on Windows.
// - A missing file, section or key reads as the caller's default without its trailing blanks;
//   a key present with an empty value reads as empty text; a value reads as at most
//   kIniMaxValueBytes bytes of GBK, cut before a character that would not fit.
// - A new key goes after the last key line of its section, a new section at the end of the
//   file. A replaced key keeps its line's place. Every other line (comments starting with ';',
//   lines without '=', lines before the first section, blank lines) is kept byte for byte.
// - The file on disk is GBK (read as GB18030, so nothing is lost) with CR LF line ends; a lone
//   LF or a lone CR ends a line as well. The API is UTF-8.
// - A save writes a temporary file in the same folder, syncs it and renames it over the file,
//   so a crash never leaves half a file. It never throws; it returns false when it fails.
//
// Lines are `key=value`; a section header is a line whose first non-blank character is '['.
// When a section or key appears more than once, the first one is the one read and written.

inline constexpr std::size_t kIniMaxValueBytes = 10239;

// One INI file in memory: load once, query and change many keys, save once.
class IniDocument {
 public:
  IniDocument() = default;

  // A missing or unreadable file gives an empty document.
  static IniDocument Load(const std::filesystem::path& path);
  // Like Load, but nothing when the file exists and cannot be read (so that a writer does not
  // replace a file it could not read with one that lacks its content).
  static std::optional<IniDocument> TryLoad(const std::filesystem::path& path);
  // From the bytes of a file (GBK; CR LF, LF or CR line ends).
  static IniDocument FromBytes(std::string_view bytes);

  // The value of the key, or `default_value` when the section or the key is missing.
  std::string Read(std::string_view section, std::string_view key,
                   std::string_view default_value = {}) const;
  bool HasKey(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;

  // Sets the key, creating the section when missing. A value is one line: it is cut before
  // the first CR or LF. An empty section or key name changes nothing.
  void Write(std::string_view section, std::string_view key, std::string_view value);
  // Removes every line of the key in its section; nothing happens when it is missing.
  void DeleteKey(std::string_view section, std::string_view key);
  // Removes the section: its header and all its lines (every section of that name).
  void DeleteSection(std::string_view section);

  // Section names in file order, each once (as first spelled in the file).
  std::vector<std::string> SectionNames() const;
  // Key names of the section in file order, each once; empty when the section is missing.
  std::vector<std::string> KeyNames(std::string_view section) const;

  // The file's bytes: GBK, every line ended by CR LF.
  std::string ToBytes() const;

  // Writes the file through a temporary file and a rename. `mode` sets the file's permission
  // bits; without it an existing file keeps its mode and a new file gets 0644. The folder is
  // not created. False when anything fails; the old file is then left as it was.
  bool Save(const std::filesystem::path& path,
            std::optional<std::filesystem::perms> mode = {}) const;

 private:
  struct Line {
    enum class Kind { kOther, kSection, kKey };
    std::string raw;  // the bytes on disk (GBK), without the line end
    Kind kind = Kind::kOther;
    std::string name;    // section or key name, UTF-8, trimmed
    std::string folded;  // `name` with ASCII letters in lower case, for comparisons
    std::string value;   // key value, UTF-8, trimmed
  };
  struct Section {
    Line header;
    std::vector<Line> lines;
  };

  static Line ParseLine(std::string raw, bool first_line);
  Section* FindSection(std::string_view folded_name);
  const Section* FindSection(std::string_view folded_name) const;

  std::vector<Line> preamble_;  // lines before the first section
  std::vector<Section> sections_;
};

// One-shot access, each a load (and for changes a save) of the whole file.
std::string IniRead(const std::filesystem::path& path, std::string_view section,
                    std::string_view key, std::string_view default_value = {});
// False when the file cannot be read or written, or when the section or key name is empty.
bool IniWrite(const std::filesystem::path& path, std::string_view section, std::string_view key,
              std::string_view value, std::optional<std::filesystem::perms> mode = {});
// True when the key is gone afterwards (a missing file is left missing).
bool IniDeleteKey(const std::filesystem::path& path, std::string_view section, std::string_view key,
                  std::optional<std::filesystem::perms> mode = {});
// True when the section is gone afterwards (a missing file is left missing).
bool IniDeleteSection(const std::filesystem::path& path, std::string_view section,
                      std::optional<std::filesystem::perms> mode = {});
std::vector<std::string> IniSectionNames(const std::filesystem::path& path);
std::vector<std::string> IniKeyNames(const std::filesystem::path& path, std::string_view section);

}  // namespace platform
