#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class FileRead { kOk, kMissing, kError };

// A regular file's whole content; a missing file is told apart from one that
// cannot be read.
FileRead ReadFileBytes(const std::filesystem::path& path, std::string& out);
// The same, nothing when the file is missing or unreadable.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path);

// Writes `bytes` to a temporary file beside `path` (".<name>.XXXXXX.writing", locked while
// it is written), syncs it and renames it over `path`, so a crash never leaves half a file.
// The mode is `mode` when given, else the old file's, else 0644.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::optional<std::filesystem::perms> mode = std::nullopt);

// Removes the temporary files that writes into `folder` left when the program died
// between writing and renaming: ours, and no longer locked by a running write.
// Returns how many were removed.
int RemoveStaleWriteFiles(const std::filesystem::path& folder);

enum class PrivateFolder { kReady, kLoose, kFailed };

// Makes `path` a folder that only its owner may enter: created with mode 0700, or set to 0700
// when it exists and is ours. kLoose: it exists but belongs to another user (or its mode
// cannot be set) and keeps its mode. kFailed: it is not a folder and cannot be made one.
PrivateFolder MakePrivateFolder(const std::filesystem::path& path);

}  // namespace platform
