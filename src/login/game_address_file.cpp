#include "login/game_address_file.h"

#include <filesystem>

#include "platform/file_io.h"
#include "platform/text_encoding.h"

namespace login {

namespace {

// The file is the user's own list; a larger one is not read (nor written over).
constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;

// Saved game addresses carry the portals' login tickets (user=, time=, code=).
constexpr std::filesystem::perms kPrivateFile =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

bool ReadBytes(const std::string& path, std::string& bytes) {
  const platform::FileRead read = platform::ReadFileBytes(path, bytes);
  if (read == platform::FileRead::kMissing) {
    bytes.clear();
    return true;
  }
  return read == platform::FileRead::kOk && bytes.size() <= kMaxFileBytes;
}

}  // namespace

std::vector<std::string> LoadGameAddresses(const std::string& path) {
  std::string bytes;
  std::vector<std::string> addresses;
  if (!ReadBytes(path, bytes)) return addresses;
  const std::string text = platform::GbkToUtf8(bytes);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line != "about:blank") addresses.push_back(std::move(line));
    start = end + 2;
  }
  return addresses;
}

SaveAddressResult SaveGameAddress(const std::string& path, const std::string& address) {
  std::string bytes;
  if (!ReadBytes(path, bytes)) return SaveAddressResult::kFailed;
  if (platform::GbkToUtf8(bytes).find(address) != std::string::npos) {
    return SaveAddressResult::kAlreadyListed;
  }
  // The old lines go back byte for byte.
  return platform::WriteFileAtomically(path, platform::Utf8ToGbk(address) + "\r\n" + bytes,
                                       kPrivateFile)
             ? SaveAddressResult::kSaved
             : SaveAddressResult::kFailed;
}

}  // namespace login
