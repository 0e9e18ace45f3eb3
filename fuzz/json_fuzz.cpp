// Any text as JSON: what parses prints, and what it prints parses again to the same print.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "protocol/json_value.h"

namespace {

// The printer escapes the single quote, which JSON does not know; every quote it writes is
// one of those escapes.
std::string AsJson(std::string printed) {
  for (std::size_t at = printed.find('\''); at != std::string::npos; at = printed.find('\'', at)) {
    printed.erase(at - 1, 1);
  }
  return printed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  protocol::JsonValue value;
  const bool parsed = protocol::JsonParse(value, text);
  const std::string printed = protocol::JsonToText(value);
  if (!parsed) return 0;
  protocol::JsonValue again;
  fuzz::Check(protocol::JsonParse(again, AsJson(printed)), "a printed value parses");
  fuzz::Check(protocol::JsonToText(again) == printed, "a printed value prints the same again");
  // The readers the handlers use on whatever came in.
  for (const std::string& name : protocol::JsonMemberNames(value)) {
    protocol::JsonMemberInt64(value, name);
    protocol::JsonMemberText(value, name);
  }
  for (int i = 0; i < protocol::JsonArrayLength(value) && i < 16; ++i) {
    protocol::JsonAsDouble(protocol::JsonArrayElement(value, i));
  }
  return 0;
}
