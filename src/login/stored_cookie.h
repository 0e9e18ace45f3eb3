#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace login {

// The cookies the program's cookie store holds for the address's host (port left out), as
// "name=value; name=value"; with a `name`, only the value of its first occurrence (any letter
// case) up to the next ";". Empty when there is none, or when the text and its terminating
// zero would not fit into `buffer_size` characters.
std::string GetStoredCookie(std::string_view address, std::string_view name = {},
                            std::size_t buffer_size = 512);

}  // namespace login
