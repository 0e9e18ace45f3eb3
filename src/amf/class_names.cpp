/*
 * Maps three short class aliases to full message class names and back, tests a name against a
 * fixed list of known classes, and cuts a dotted name down to its last part. Every name comparison
 * goes through EqualsNoCase, which folds only ASCII A to Z, so every other byte must match
 * exactly.
 */
#include "amf/class_names.h"

#include <algorithm>
#include <array>

namespace amf {

namespace {

struct Alias {
  std::string_view alias;
  std::string_view class_name;
};

constexpr std::array<Alias, 3> kAliases = {{
    {"DSK", "flex.messaging.messages.AcknowledgeMessageExt"},
    {"DSA", "flex.messaging.messages.AsyncMessageExt"},
    {"DSC", "flex.messaging.messages.CommandMessageExt"},
}};

constexpr std::array<std::string_view, 13> kKnownClasses = {
    "flex.messaging.messages.AbstractMessage",
    "flex.messaging.messages.AsyncMessage",
    "flex.messaging.messages.AsyncMessageExt",
    "flex.messaging.messages.AcknowledgeMessage",
    "flex.messaging.messages.AcknowledgeMessageExt",
    "flex.messaging.messages.CommandMessage",
    "flex.messaging.messages.CommandMessageExt",
    "flex.messaging.messages.ErrorMessage",
    "flex.messaging.io.ArrayCollection",
    "flex.messaging.io.ArrayList",
    "flex.messaging.io.ObjectProxy",
    "flex.messaging.io.ManagedObjectProxy",
    "flex.messaging.io.SerializationProxy",
};

// Only ASCII upper-case letters change; every other byte, each byte of a multibyte UTF-8 character
// included, passes through.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Texts of different lengths never compare equal, so "dsk" matches "DSK" but "DSKX" does not.
  return std::ranges::equal(a, b, [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

std::string ResolveClassAlias(std::string_view name) {
  for (const auto& a : kAliases) {
    if (EqualsNoCase(name, a.alias)) return std::string(a.class_name);
  }
  return std::string(name);
}

std::string ClassAliasFor(std::string_view name) {
  for (const auto& a : kAliases) {
    // Testing both columns lets "dsc" or the full CommandMessageExt name each give "DSC".
    if (EqualsNoCase(name, a.alias) || EqualsNoCase(name, a.class_name)) {
      return std::string(a.alias);
    }
  }
  return {};
}

bool IsKnownExternalizable(std::string_view name) {
  return std::ranges::any_of(kKnownClasses,
                             [&](std::string_view known) { return EqualsNoCase(name, known); });
}

std::string ShortClassName(std::string_view name) {
  const auto dot = name.rfind('.');
  // For example, "flex.messaging.io.ArrayList" gives "ArrayList", and a name ending in "." gives
  // the empty text.
  return std::string(dot == std::string_view::npos ? name : name.substr(dot + 1));
}

}  // namespace amf
