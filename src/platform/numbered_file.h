#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// Files kept open under a number, so that a record can hold "which file" as a
// plain integer: 0 or below means no file.

// Empties or creates the file and opens it for appending; 0 when that fails. What
// these files copy may be private, so the file gets `mode` (an existing one too), and
// a symbolic link in the file's place is refused rather than followed.
int OpenNumberedFile(const std::filesystem::path& path,
                     std::filesystem::perms mode = std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::owner_write);
// Appends at the file's end; false for an unknown number or a failed write.
bool AppendNumberedFile(int number, std::string_view bytes);
void CloseNumberedFile(int number);
bool IsNumberedFileOpen(int number);
// Closes every open file, writing out what is buffered.
void CloseAllNumberedFiles();

}  // namespace platform
