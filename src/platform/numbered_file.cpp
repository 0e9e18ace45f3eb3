#include "platform/numbered_file.h"

#include <cstdio>
#include <map>
#include <memory>

namespace platform {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

struct Registry {
  std::map<int, FilePtr> files;
  int next = 1;
};

Registry& Files() {
  static Registry registry;
  return registry;
}

}  // namespace

int OpenNumberedFile(const std::filesystem::path& path) {
  FilePtr file(std::fopen(path.c_str(), "wb"));
  if (!file) return 0;
  Registry& r = Files();
  const int number = r.next++;
  r.files.emplace(number, std::move(file));
  return number;
}

bool AppendNumberedFile(int number, std::string_view bytes) {
  auto& files = Files().files;
  const auto it = files.find(number);
  if (it == files.end()) return false;
  std::FILE* f = it->second.get();
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // A crash of the program must not lose the lines that explain it.
  return std::fflush(f) == 0 && ok;
}

void CloseNumberedFile(int number) { Files().files.erase(number); }

bool IsNumberedFileOpen(int number) { return Files().files.count(number) != 0; }

void CloseAllNumberedFiles() { Files().files.clear(); }

}  // namespace platform
