#include "platform/numbered_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

namespace platform {
namespace {

std::string ReadAll(const std::filesystem::path& p) {
  QFile f(QString::fromStdString(p.string()));
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll().toStdString();
}

TEST(NumberedFile, OpenEmptiesAppendAddsCloseForgets) {
  QTemporaryDir dir;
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

TEST(NumberedFile, FailuresGiveNoNumber) {
  EXPECT_EQ(OpenNumberedFile("/nonexistent-folder/x.txt"), 0);
  EXPECT_FALSE(AppendNumberedFile(0, "x"));
  EXPECT_FALSE(AppendNumberedFile(-3, "x"));
}

}  // namespace
}  // namespace platform
