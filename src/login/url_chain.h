#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace login {

// No step's text grows past this by the chain's variables (values captured from pages).
inline constexpr std::size_t kMaxStepBytes = std::size_t{1} << 20;

// Runs one expanded login script: steps separated by ";", each a request ("post:" or
// "get:" before its address, "[charset:gbk]" anywhere) optionally followed by "=>" and
// items name=#pattern# joined by "&", whose values later steps take as [name]. The result
// is the last step's page when it holds "&player_name=", otherwise the last step's own
// text (its address, or address and body joined by "?"); empty for a script with no step.
// `force_post` sends every step as POST. `response_cookies`, when given, ends up with the
// cookies the last request's answer set. Requests use the program's cookie store.
std::string RunUrlChain(std::string_view script, bool force_post = false,
                        std::string* response_cookies = nullptr);

}  // namespace login
