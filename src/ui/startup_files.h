#pragma once

#include <filesystem>
#include <string>

namespace ui {

// Makes the carried files (default files, skin) readable as ":/defaults/…" and
// ":/skin/…"; safe to call again.
void InitCarriedResources();

// Writes the program's default server.ini, serverlist.ini and 帮助.txt into the
// run folder, each only when missing (an existing file is never touched), as
// GBK text with CR LF line ends. False when a missing file could not be written.
bool WriteMissingDefaultFiles(const std::filesystem::path& run_dir);

// The carried text of a default file ("server.ini", "serverlist.ini", "帮助.txt"),
// UTF-8 with LF line ends; empty for another name.
std::string DefaultFileText(const std::string& name);

// Deletes the older program files beside the program: regular files named
// "pellamy-vintari" or "pellamy-vintari-<version>" (digits and dots), never the
// one named `running_name`. Failures are ignored. Returns how many went.
int DeleteOldExecutables(const std::filesystem::path& run_dir, const std::string& running_name);

}  // namespace ui
