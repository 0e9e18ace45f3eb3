#pragma once

#include <string>
#include <vector>

namespace login {

// The saved game addresses of vizwebaddr.txt (GBK, CR LF, newest first), without empty
// lines and "about:blank"; a missing file gives none.
std::vector<std::string> LoadGameAddresses(const std::string& path);

enum class SaveAddressResult { kSaved, kAlreadyListed, kFailed };

// Puts `address` and CR LF in front of the file's text, unless that text already holds the
// address anywhere (case-sensitive), which counts as listed.
SaveAddressResult SaveGameAddress(const std::string& path, const std::string& address);

}  // namespace login
