/*
 * Tests the game-address list file. Loading returns the file's non-blank lines in file order, and
 * saving puts a new address in front with CR LF line ends and GBK bytes on disk. After a save the
 * file is readable and writable only by its owner, whether it was new or already open to all. Each
 * test works in a fresh temporary directory through AddressFile, which also reads the raw bytes
 * back so the encoding can be checked byte for byte.
 */
#include "login/game_address_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/text_encoding.h"

namespace login {
namespace {

// Owns a temporary directory that removes the file with it; path is computed from dir during
// construction, so dir must stay declared before path.
struct AddressFile {
  QTemporaryDir dir;
  std::string path = dir.filePath("vizwebaddr.txt").toStdString();
  // Returns the raw bytes on disk, so tests compare the stored encoding rather than decoded text;
  // the result of ReadFileBytes is not checked.
  std::string Bytes() {
    std::string bytes;
    platform::ReadFileBytes(path, bytes);
    return bytes;
  }
};

TEST(GameAddressFile, LoadSkipsEmptyAndBlankLinesInFileOrder) {
  AddressFile f;
  ASSERT_TRUE(platform::WriteFileAtomically(
      f.path, platform::Utf8ToGbk("http://b/\r\n\r\nabout:blank\r\nhttp://a/游戏\r\n")));
  // The empty line and the about:blank line are both dropped, and the GBK-encoded Chinese path
  // comes back as UTF-8.
  EXPECT_EQ(LoadGameAddresses(f.path), (std::vector<std::string>{"http://b/", "http://a/游戏"}));
  // A file that does not exist loads as an empty list rather than failing.
  EXPECT_TRUE(LoadGameAddresses(f.path + ".missing").empty());
}

TEST(GameAddressFile, SaveInFrontOnceAndGbkOnDisk) {
  AddressFile f;
  EXPECT_EQ(SaveGameAddress(f.path, "http://s1.test/"), SaveAddressResult::kSaved);
  // The first save creates the file holding a single CR LF-terminated line.
  EXPECT_EQ(f.Bytes(), "http://s1.test/\r\n");
  EXPECT_EQ(SaveGameAddress(f.path, "http://s2.test/区"), SaveAddressResult::kSaved);
  // The newer address goes in front, and its Chinese part is stored as GBK bytes, not UTF-8.
  EXPECT_EQ(f.Bytes(), platform::Utf8ToGbk("http://s2.test/区") + "\r\nhttp://s1.test/\r\n");
  // Part of a saved line counts as saved; the file stays as it was.
  EXPECT_EQ(SaveGameAddress(f.path, "http://s2.test"), SaveAddressResult::kAlreadyListed);
  // Loading gives the lines newest first, and the refused prefix added no line.
  EXPECT_EQ(LoadGameAddresses(f.path),
            (std::vector<std::string>{"http://s2.test/区", "http://s1.test/"}));
}

TEST(GameAddressFile, OnlyItsOwnerMayReadTheSavedTickets) {
  namespace fs = std::filesystem;
  // Only these two owner bits may remain; masking with perms::all keeps special bits out of the
  // comparison.
  const fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;
  struct Case {
    const char* name;
    bool existing;  // a file another program wrote for everyone to read
  };
  for (const Case& c : {Case{"new file", false}, Case{"file readable by all", true}}) {
    AddressFile f;
    if (c.existing) {
      // The existing file has group and others read bits set, so the check shows that a save
      // narrows an old mode rather than keeping it.
      ASSERT_TRUE(platform::WriteFileAtomically(f.path, "http://s1.test/\r\n",
                                                fs::perms::owner_read | fs::perms::owner_write |
                                                    fs::perms::group_read |
                                                    fs::perms::others_read));
    }
    // The address carries user, time and code query values, which is the saved ticket that only
    // the owner may read.
    EXPECT_EQ(SaveGameAddress(f.path, "http://s12.test/play?user=1&time=2&code=c0de"),
              SaveAddressResult::kSaved)
        << c.name;
    EXPECT_EQ(fs::status(f.path).permissions() & fs::perms::all, kOwnerOnly) << c.name;
  }
}

}  // namespace
}  // namespace login
