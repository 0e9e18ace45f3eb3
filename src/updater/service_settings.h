#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace updater {

// Where and how the update service is reached. They must match the service that is
// deployed, so they are settings: SoftSet.ini, section "UpdateService", keys "Address1" to
// "Address4" (the first is also the primary address), "Key", "Alphabet", "Sentinel",
// "DownloadUser" and "DownloadPassword". No service is built in: an empty address skips the
// check.
inline constexpr std::string_view kServiceSection = "UpdateService";

struct ServiceSettings {
  std::string primary;
  std::array<std::string, 4> fallbacks;
  std::string key;
  std::string alphabet;  // 64 distinct characters; the standard alphabet when unset or unfit
  std::string sentinel;
  std::string download_user;  // the download servers' login, when they ask for one
  std::string download_password;
};

ServiceSettings ReadServiceSettings(const std::filesystem::path& softset_path);

// 64 distinct printable characters, none of them "=" or a blank.
bool IsUsableAlphabet(std::string_view alphabet);

}  // namespace updater
