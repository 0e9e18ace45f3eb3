#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace updater {

// One file of the update list.
struct UpdateEntry {
  std::string name;  // a plain file name in the program's folder
  int64_t version_number = 0;
  std::string version_text;
  int32_t size = 0;
  bool forced = false;
  std::string download_path;  // appended to the chosen server's base address
  bool operator==(const UpdateEntry&) const = default;
};

struct UpdateServer {
  std::string label;
  std::string base;
  bool operator==(const UpdateServer&) const = default;
};

// What the update list and notes say.
struct UpdateListing {
  std::vector<UpdateEntry> entries;
  std::vector<UpdateServer> servers;
  std::optional<std::string> notes;    // set only when the notes text holds "UpdateInfo:"
  std::string latest_program_version;  // "v" + version text of the last program file
  std::string latest_data_version;     // version text of "sv.dll"
  int refused_names = 0;               // file rows whose name is no plain file name
};

// A file the program has, for the comparison.
struct LocalFile {
  std::string name;
  int64_t version_number = 0;
  bool is_program = false;  // the running program, whatever its name
};

// One row of the file list: name, size text, "是" or "".
struct FileRow {
  std::string name;
  std::string size_text;
  std::string forced_text;
  bool operator==(const FileRow&) const = default;
};

// A list is bounded: rows past these counts are ignored.
inline constexpr size_t kMaxUpdateServers = 64;
inline constexpr size_t kMaxUpdateFiles = 256;

// "1.9.8" gives 10908; parts past the third are ignored; no digits count 0.
int64_t VersionToNumber(std::string_view text);

// Rows split at CR LF, fields at "$": two fields a server, five or more a file.
UpdateListing ParseUpdateList(std::string_view list_text, std::string_view notes_text);

// Removes every entry that is not newer than the local file it matches; gives the rows of
// the newer ones, last entry first. Sets `forced` when a newer entry is forced.
std::vector<FileRow> CompareUpdateFiles(std::vector<UpdateEntry>& entries,
                                        const std::vector<LocalFile>& local, bool& forced);

// 1023B, 1K, 1023.5K, 1M, 1G.
std::string FormatSizeText(int64_t bytes);

// Whether a listed name is a program file (it ends in "exe", any case).
bool IsProgramFileName(std::string_view name);

// A name that may be written in the program folder: letters, digits, "_", "." and "-" only,
// not "." or "..".
bool IsSafeUpdateFileName(std::string_view name);

// The file a program entry downloads to: its name without the last four characters, "-" and
// its version text ("Main.exe", "2.0.1" give "Main-2.0.1"), as older program files are named.
std::string NewProgramFileName(const UpdateEntry& entry);

}  // namespace updater
