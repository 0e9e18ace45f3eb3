/*
 * Reads the update-service settings from the settings file and replaces an unusable alphabet with
 * the standard one.
 */
#include "updater/service_settings.h"

#include <bitset>

#include "platform/ini_file.h"
#include "updater/service_codec.h"

namespace updater {

bool IsUsableAlphabet(std::string_view alphabet) {
  if (alphabet.size() != 64) return false;
  std::bitset<256> seen;
  for (char c : alphabet) {
    const auto b = static_cast<uint8_t>(c);
    // Control characters, the blank, DEL and every byte above it (read unsigned) are refused, as
    // are the padding sign and any repeat.
    if (b <= 0x20 || b >= 0x7F || c == '=' || seen[b]) return false;
    seen[b] = true;
  }
  return true;
}

ServiceSettings ReadServiceSettings(const std::filesystem::path& softset_path) {
  const platform::IniDocument ini = platform::IniDocument::Load(softset_path);
  ServiceSettings s;
  for (size_t i = 0; i < s.fallbacks.size(); ++i) {
    s.fallbacks[i] = ini.Read(kServiceSection, "Address" + std::to_string(i + 1));
  }
  // The primary is always Address1, so an empty Address1 makes the start-up check skip itself.
  s.primary = s.fallbacks[0];
  s.key = ini.Read(kServiceSection, "Key");
  s.alphabet = ini.Read(kServiceSection, "Alphabet");
  if (!IsUsableAlphabet(s.alphabet)) s.alphabet = std::string(kStandardAlphabet);
  s.sentinel = ini.Read(kServiceSection, "Sentinel");
  s.download_user = ini.Read(kServiceSection, "DownloadUser");
  s.download_password = ini.Read(kServiceSection, "DownloadPassword");
  return s;
}

}  // namespace updater
