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

// Writes `bytes` to a temporary file beside `path`, syncs it and renames it over
// `path`, so a crash never leaves half a file. The mode is `mode` when given, else
// the old file's, else 0644.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::optional<std::filesystem::perms> mode = std::nullopt);

}  // namespace platform
