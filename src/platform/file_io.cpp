/*
 * Reads and writes whole files with POSIX calls. A write goes to a locked, hidden temporary file
 * beside the target, which is synced and then renamed over it. RemoveStaleWriteFiles recognises
 * such temporaries by name and deletes those no process holds locked. ReadFileBytes tells a
 * missing path from other failures. MakePrivateFolder creates a folder, or tightens an existing
 * one, to mode 0700 for the current user.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

FileRead ReadFileBytes(const fs::path& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR also counts as missing, since a path through a regular file cannot exist.
    return errno == ENOENT || errno == ENOTDIR ? FileRead::kMissing : FileRead::kError;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return FileRead::kError;
  }
  out.clear();
  // The size is only a hint; reading stops at end of file, so a file whose size changes is still
  // read to its end.
  out.reserve(static_cast<size_t>(st.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return FileRead::kError;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return FileRead::kOk;
}

namespace {

constexpr std::string_view kWriteSuffix = ".writing";
constexpr std::size_t kRandomLength = 6;  // the XXXXXX of mkostemps

bool IsRandomChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// ".<name>.XXXXXX.writing", as WriteFileAtomically names its temporary files.
bool IsWriteFileName(std::string_view name) {
  constexpr std::size_t kTail = 1 + kRandomLength + kWriteSuffix.size();
  // The shortest match is "." plus one character plus the 15-character ".XXXXXX.writing" tail.
  if (name.size() < 2 + kTail || name.front() != '.' || !name.ends_with(kWriteSuffix)) {
    return false;
  }
  // The seven characters before the suffix must be a dot followed by six letters or digits.
  const std::string_view tail = name.substr(name.size() - kTail, 1 + kRandomLength);
  if (tail.front() != '.') return false;
  for (char c : tail.substr(1)) {
    if (!IsRandomChar(c)) return false;
  }
  return true;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const fs::path& path, std::string_view bytes,
                         std::optional<fs::perms> mode) {
  fs::path target = path;
  std::error_code ec;
  if (fs::is_symlink(path, ec)) {
    // Replace the file the link points to, not the link.
    fs::path resolved = fs::canonical(path, ec);
    if (!ec) target = std::move(resolved);
  }
  if (!target.has_filename()) return false;

  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return false;
  // Only permission bits, including setuid, setgid and sticky, are kept.
  const mode_t file_mode = mode     ? static_cast<mode_t>(*mode) & 07777
                           : exists ? st.st_mode & 07777
                                    : 0644;

  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string hidden = ".";  // appended piecewise: GCC 12 warns falsely on "." + name
  hidden += target.filename().string();
  hidden += ".XXXXXX";
  hidden += kWriteSuffix;
  std::string temp_name = (folder / hidden).string();
  // The suffix length keeps ".writing" in place while the six Xs before it become a unique name.
  const int fd = ::mkostemps(temp_name.data(), static_cast<int>(kWriteSuffix.size()), O_CLOEXEC);
  if (fd < 0) return false;
  // Held until the file is closed: tells a running write from one that died.
  ::flock(fd, LOCK_EX | LOCK_NB);

  bool ok = true;
  if (exists) {
    // Keep the owner where we may (as root); failing that the file becomes ours.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
      // Not allowed: nothing to do.
    }
  }
  // The mode is set explicitly because mkostemps creates the file 0600.
  ok = ok && ::fchmod(fd, file_mode) == 0;
  ok = ok && WriteAll(fd, bytes);
  ok = ok && ::fsync(fd) == 0;
  // close runs even after a failure, which releases the descriptor and its lock.
  ok = ::close(fd) == 0 && ok;
  // rename swaps in the new file in one step, so readers see either the old content or the new.
  ok = ok && ::rename(temp_name.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp_name.c_str());
    return false;
  }

  // Make the rename itself durable.
  const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    ::fsync(folder_fd);
    ::close(folder_fd);
  }
  return true;
}

int RemoveStaleWriteFiles(const fs::path& folder) {
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    if (!IsWriteFileName(path.filename().string())) continue;
    // O_NOFOLLOW skips a symlink with a matching name, and O_NONBLOCK keeps a fifo from blocking
    // the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    const bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                       ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (stale && ::unlink(path.c_str()) == 0) ++removed;
    ::close(fd);
  }
  return removed;
}

PrivateFolder MakePrivateFolder(const fs::path& path) {
  if (path.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
  }
  // Created private from the start; the umask can only narrow it, which the chmod below undoes.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return PrivateFolder::kFailed;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return PrivateFolder::kFailed;
  // A folder owned by another user keeps its mode untouched.
  if (st.st_uid != ::geteuid()) return PrivateFolder::kLoose;
  // Only a mode other than 0700 is changed, e.g. 0755 becomes 0700.
  if ((st.st_mode & 07777) != 0700 && ::chmod(path.c_str(), 0700) != 0) {
    return PrivateFolder::kLoose;
  }
  return PrivateFolder::kReady;
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const fs::path& path) {
  std::string bytes;
  if (ReadFileBytes(path, bytes) != FileRead::kOk) return std::nullopt;
  // An empty file gives an empty vector, not nothing.
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace platform
