// Any bytes as an INI file: every section and key is read, keys are written and deleted, and
// the file's bytes come back. Writing out what was read in changes nothing.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/ini_file.h"

namespace {

// Callers' names count up to their first line end, without the blanks around: a section whose
// name is blank there cannot be written to.
bool Addressable(std::string_view name) {
  name = name.substr(0, name.find_first_of("\r\n"));
  return name.find_first_not_of(" \t") != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  platform::IniDocument document = platform::IniDocument::FromBytes(bytes);
  const std::string saved = document.ToBytes();
  fuzz::Check(platform::IniDocument::FromBytes(saved).ToBytes() == saved,
              "a saved file saves again unchanged");

  const auto sections = document.SectionNames();
  for (const std::string& section : sections) {
    fuzz::Check(document.HasSection(section), "a listed section is there");
    for (const std::string& key : document.KeyNames(section)) {
      fuzz::Check(document.HasKey(section, key), "a listed key is there");
      document.Read(section, key);
    }
  }
  document.Write("账号", "用户名", "张三");
  fuzz::Check(document.Read("账号", "用户名") == "张三", "a written key reads back");
  if (!sections.empty() && Addressable(sections.front()) && Addressable(sections.back())) {
    const std::string& first = sections.front();
    document.Write(first, "key", "a=b");
    fuzz::Check(document.Read(first, "key") == "a=b",
                "a key written into a read section reads back");
    document.DeleteKey(first, "key");
    fuzz::Check(!document.HasKey(first, "key"), "a deleted key is gone");
    document.DeleteSection(sections.back());
    fuzz::Check(!document.HasSection(sections.back()), "a deleted section is gone");
  }
  const std::string changed = document.ToBytes();
  fuzz::Check(platform::IniDocument::FromBytes(changed).ToBytes() == changed,
              "a changed file saves again unchanged");
  return 0;
}
