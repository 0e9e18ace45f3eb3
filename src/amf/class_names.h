#pragma once

#include <string>
#include <string_view>

namespace amf {

// "DSK", "DSA" and "DSC", in any letter case, give the message class they stand for;
// any other name comes back unchanged.
std::string ResolveClassAlias(std::string_view name);
// The alias of one of those three classes, given by its name or its alias in any letter
// case; otherwise the empty text.
std::string ClassAliasFor(std::string_view name);
// The thirteen message and collection classes whose bodies this codec knows.
bool IsKnownExternalizable(std::string_view name);
// The text after the last "."; the whole name when it has none.
std::string ShortClassName(std::string_view name);

bool EqualsNoCase(std::string_view a, std::string_view b);
std::string LowerAscii(std::string_view text);

}  // namespace amf
