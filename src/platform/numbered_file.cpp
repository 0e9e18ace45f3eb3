/*
 * Keeps files open in a process-wide registry keyed by number, so callers hold an int instead of a
 * handle. OpenNumberedFile opens and registers a file, AppendNumberedFile writes and flushes by
 * number, and erasing an entry closes its file through FileCloser.
 */
#include "platform/numbered_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

int OpenNumberedFile(const std::filesystem::path& path, std::filesystem::perms mode) {
  const auto bits = static_cast<mode_t>(mode & std::filesystem::perms::mask);
  // O_TRUNC empties the file, O_NOFOLLOW refuses a final symbolic link, and O_CLOEXEC keeps the
  // descriptor from child processes.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, bits);
  if (fd < 0) return 0;
  // An older file keeps its mode through O_CREAT: narrow it before anything is written.
  if (::fchmod(fd, bits) != 0) {
    ::close(fd);
    return 0;
  }
  // fdopen owns the descriptor only on success; otherwise it must still be closed.
  FilePtr file(::fdopen(fd, "wb"));
  if (!file) {
    ::close(fd);
    return 0;
  }
  Registry& r = Files();
  // Numbers start at 1 and are never reused in a run.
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
