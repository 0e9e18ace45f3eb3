/*
 * Checks the numbered-file calls from the outside. OpenNumberedFile empties an existing file and
 * hands back a positive number, AppendNumberedFile writes through that number until
 * CloseNumberedFile releases it, and failures come back as 0 or false. The tests also require the
 * file to end up readable and writable by its owner only, both when it is new and when it already
 * had wider permissions. A symbolic link at the path must be refused without its target being
 * created.
 */
#include "platform/numbered_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

namespace platform {
namespace {

// Returns a marker string instead of failing when the file cannot be opened, so an unexpected
// missing file shows up as a readable mismatch.
std::string ReadAll(const std::filesystem::path& p) {
  QFile f(QString::fromStdString(p.string()));
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll().toStdString();
}

TEST(NumberedFile, OpenEmptiesAppendAddsCloseForgets) {
  QTemporaryDir dir;
  // The non-ASCII file name checks that the path reaches the file system intact.
  const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "调试.txt";
  {
    QFile f(QString::fromStdString(path.string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old content");
  }
  const int n = OpenNumberedFile(path);
  ASSERT_GT(n, 0);
  EXPECT_EQ(ReadAll(path), "");
  EXPECT_TRUE(AppendNumberedFile(n, "a\r\n"));
  EXPECT_TRUE(AppendNumberedFile(n, "b"));
  EXPECT_EQ(ReadAll(path), "a\r\nb");
  CloseNumberedFile(n);
  EXPECT_FALSE(IsNumberedFileOpen(n));
  EXPECT_FALSE(AppendNumberedFile(n, "c"));
  EXPECT_EQ(ReadAll(path), "a\r\nb");
}

TEST(NumberedFile, OnlyItsOwnerMayReadTheFileAndALinkInItsPlaceIsRefused) {
  namespace fs = std::filesystem;
  QTemporaryDir dir;
  const fs::path folder = dir.path().toStdString();
  const fs::path fresh = folder / "新.txt";
  const fs::path old = folder / "旧.txt";
  {
    QFile f(QString::fromStdString(old.string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Gives the existing file group and other read access, so the test can see OpenNumberedFile
  // narrow the permissions again.
  fs::permissions(old, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::others_read);
  for (const fs::path& path : {fresh, old}) {
    SCOPED_TRACE(path.filename().string());
    const int n = OpenNumberedFile(path);
    ASSERT_GT(n, 0);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    CloseNumberedFile(n);
  }

  const fs::path target = folder / "别处.txt";
  const fs::path link = folder / "链接.txt";
  // The link points at a file that does not exist, so following the link would show up as a newly
  // created target.
  fs::create_symlink(target, link);
  EXPECT_EQ(OpenNumberedFile(link), 0);
  EXPECT_FALSE(fs::exists(target));
}

TEST(NumberedFile, FailuresGiveNoNumber) {
  EXPECT_EQ(OpenNumberedFile("/nonexistent-folder/x.txt"), 0);
  EXPECT_FALSE(AppendNumberedFile(0, "x"));
  EXPECT_FALSE(AppendNumberedFile(-3, "x"));
}

}  // namespace
}  // namespace platform
