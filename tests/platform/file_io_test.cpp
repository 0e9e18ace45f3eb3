/*
 * Tests the writer that replaces a file through a temporary file and a rename, the sweep that
 * deletes temporaries such a writer left behind, and the creation of owner-only folders. Each test
 * runs in its own temporary folder. A child process killed by the file-size limit plays a writer
 * that dies mid-write. RemoveStaleWriteFiles must then delete only the regular, unlocked files
 * whose names fit the temporary pattern. MakePrivateFolder is checked for the mode it leaves and
 * for each of its kReady, kFailed and kLoose results.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Sorted, so a test can compare the listing with a fixed list; names starting with '.' are
// included and sort before letters.
Names FolderEntries(const fs::path& folder) {
  Names names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps the permission bits and the set-id and sticky bits; a path that stat cannot reach reads as
// 0, so a missing folder fails any mode comparison.
unsigned Mode(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  fs::path Folder() const { return fs::path(dir_.path().toStdString()); }

  // Removed with its contents when the fixture ends, so each test starts with an empty folder.
  QTemporaryDir dir_;
};

// A writer that dies between its temporary file and the rename, as a killed program would:
// the file-size limit stops it with SIGXFSZ in the middle of its write.
void DieWhileWriting(const fs::path& path, const std::string& bytes) {
  // Forks so that only the child gets the tiny file-size limit and is killed, while the parent
  // stays alive to check how it ended.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::prctl(PR_SET_DUMPABLE, 0);  // no core file
    // Four bytes is less than either payload the test writes, so the temporary file outgrows the
    // limit during the write.
    const rlimit limit{4, 4};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Restores the default action, which ends the process; if SIGXFSZ were inherited as ignored,
    // the write would only fail and the child would exit normally, failing the checks below.
    std::signal(SIGXFSZ, SIG_DFL);
    WriteFileAtomically(path, bytes);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(WTERMSIG(status), SIGXFSZ);
}

TEST_F(FileIoTest, AWriteThatDiedLeavesAFileTheNextStartRemoves) {
  const fs::path secret = Folder() / "loginlist.ini";
  WriteBytes(secret, "old");
  DieWhileWriting(secret, "[a]\r\ncookie=secret\r\n");
  DieWhileWriting(secret, "[a]\r\ncookie=secret2\r\n");
  const Names left = FolderEntries(Folder());
  // The original plus one temporary from each dead writer; the temporaries begin with '.', so the
  // original sorts last.
  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(left.back(), "loginlist.ini");

  // Returns how many files it deleted: both leftovers now, none on a second run.
  EXPECT_EQ(RemoveStaleWriteFiles(Folder()), 2);
  EXPECT_EQ(FolderEntries(Folder()), (Names{"loginlist.ini"}));
  EXPECT_EQ(RemoveStaleWriteFiles(Folder()), 0);

  // A write after the cleanup works as ever.
  ASSERT_TRUE(WriteFileAtomically(secret, "new"));
  // A finished write leaves no temporary of its own behind.
  EXPECT_EQ(FolderEntries(Folder()), (Names{"loginlist.ini"}));
}

TEST_F(FileIoTest, OnlyStaleWriteFilesAreRemoved) {
  const struct {
    const char* name;
    bool removed;
  } cases[] = {
      {".loginlist.ini.Ab12Cd.writing", true},
      {".a.zzzzzz.writing", true},
      {"loginlist.ini.Ab12Cd.writing", false},   // no leading dot
      {".loginlist.ini.Ab12Cd", false},          // not ours
      {".loginlist.ini.Ab1Cd.writing", false},   // five random characters
      {".loginlist.ini.Ab_2Cd.writing", false},  // not a random character
      {"..Ab12Cd.writing", false},               // no file name
      {".notes.Ab12Cd.writing.bak", false},
  };
  // The names pin down the pattern: a leading dot, a non-empty file name, a dot, six characters
  // such as letters and digits (an underscore is refused), and '.writing' at the very end; only
  // the first two cases fit.
  for (const auto& c : cases) WriteBytes(Folder() / c.name, "content");
  // A write still running holds its lock.
  WriteBytes(Folder() / ".running.ini.Xy98Zw.writing", "half");
  const int running = ::open((Folder() / ".running.ini.Xy98Zw.writing").c_str(), O_RDONLY);
  ASSERT_GE(running, 0);
  // An exclusive lock stands for a write still in progress; it stays held until the descriptor is
  // closed after the sweep.
  ASSERT_EQ(::flock(running, LOCK_EX), 0);
  // A folder and a link with such names are no files of ours.
  fs::create_directory(Folder() / ".folder.Ab12Cd.writing");
  // The link points at a regular file, so a sweep that followed links would see a file here.
  fs::create_symlink(Folder() / ".loginlist.ini.Ab12Cd", Folder() / ".link.Ab12Cd.writing");

  // Only the two matching cases count: the locked file, the folder and the link are all left alone
  // and not counted.
  EXPECT_EQ(RemoveStaleWriteFiles(Folder()), 2);
  ::close(running);
  for (const auto& c : cases) {
    EXPECT_EQ(fs::exists(Folder() / c.name), !c.removed) << c.name;
  }
  EXPECT_TRUE(fs::exists(Folder() / ".running.ini.Xy98Zw.writing"));
  EXPECT_TRUE(fs::is_directory(Folder() / ".folder.Ab12Cd.writing"));
  EXPECT_TRUE(fs::is_symlink(Folder() / ".link.Ab12Cd.writing"));
  // A missing folder gives 0 instead of an error.
  EXPECT_EQ(RemoveStaleWriteFiles(Folder() / "missing"), 0);
}

TEST_F(FileIoTest, PrivateFolderIsOnlyTheOwners) {
  // With umask 0 the table's modes reach the disk exactly, so the 0700 seen afterwards is
  // MakePrivateFolder's own doing, both narrowing 0755 and 0777 and widening 0500.
  const mode_t old_umask = ::umask(0);
  const struct {
    const char* name;
    int existing_mode;  // -1: missing
  } cases[] = {
      {"missing", -1},           {"open to the group", 0755},
      {"open to all", 0777},     {"closed to its owner", 0500},
      {"already private", 0700},
  };
  for (const auto& c : cases) {
    const fs::path folder = Folder() / c.name;
    if (c.existing_mode >= 0) {
      ASSERT_EQ(::mkdir(folder.c_str(), static_cast<mode_t>(c.existing_mode)), 0);
    }
    EXPECT_EQ(MakePrivateFolder(folder), PrivateFolder::kReady) << c.name;
    EXPECT_EQ(Mode(folder), 0700u) << c.name;
  }
  ::umask(old_umask);

  // Missing parent folders are created too; only the last one's mode is checked.
  EXPECT_EQ(MakePrivateFolder(Folder() / "a" / "b"), PrivateFolder::kReady);
  EXPECT_EQ(Mode(Folder() / "a" / "b"), 0700u);
  WriteBytes(Folder() / "file", "x");
  // A regular file at the path, or standing in place of a parent, gives kFailed.
  EXPECT_EQ(MakePrivateFolder(Folder() / "file"), PrivateFolder::kFailed);
  EXPECT_EQ(MakePrivateFolder(Folder() / "file" / "sub"), PrivateFolder::kFailed);
}

TEST_F(FileIoTest, SomeoneElsesFolderKeepsItsMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  const fs::path folder = Folder() / "theirs";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  // mkdir applies the umask, so chmod makes sure the mode is 0755 before the folder is given to
  // another owner.
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  // A folder owned by someone else is left with its mode and reported as kLoose.
  EXPECT_EQ(MakePrivateFolder(folder), PrivateFolder::kLoose);
  EXPECT_EQ(Mode(folder), 0755u);
}

}  // namespace
}  // namespace platform
