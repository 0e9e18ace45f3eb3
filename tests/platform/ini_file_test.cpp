/*
 * Tests the INI layer in two forms. The free functions such as IniRead and IniWrite each open the
 * file themselves, while IniDocument loads once, edits in memory and writes only on Save. Files
 * are read as GB18030 and written as GBK with CR LF line ends. Section and key names match
 * regardless of case and surrounding blanks, the first match wins, and lines the parser does not
 * understand are kept byte for byte. Saves leave no temporary file, keep or set the file mode, and
 * change nothing when they fail.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Whole file as raw bytes; a missing file gives an empty string.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary and truncating, so the tests control every byte, line ends included.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Sorted, so a temporary file left beside the INI file shows up in the comparisons.
std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Permission bits, or 0 when stat fails.
unsigned FileMode(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  fs::path Folder() const { return fs::path(dir_.path().toStdString()); }
  // Most tests use test.ini; the others pass a name to keep several files in the same folder.
  fs::path File(const std::string& name = "test.ini") const { return Folder() / name; }

  // A fresh folder for each test, removed with its contents when the fixture ends.
  QTemporaryDir dir_;
};

// ---- Reading -------------------------------------------------------------------------------

struct LookupCase {
  // Also serves as the generated test name, so each one must be unique and usable as an
  // identifier.
  const char* name;
  const char* section;
  const char* key;
  const char* expected;
};

class IniLookupTest : public IniFileTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(IniLookupTest, Reads) {
  // One shared file for every lookup case: sections Main and Other, blanks and tabs around names
  // and values, quoting, a line without '=' and a comment.
  WriteBytes(File(),
             "[Main]\r\n"
             "UserName=alice\r\n"
             "  Spaced Key  =  spaced value  \r\n"
             "\tTabbed\t=\tx\t\r\n"
             "Empty=\r\n"
             "Blank=   \r\n"
             "Equals=a=b\r\n"
             "Double=\"quoted text\"\r\n"
             "Single=' inner blanks '\r\n"
             "HalfQuote=\"open\r\n"
             "NotAKey\r\n"
             ";Comment=1\r\n"
             "[Other]\r\n"
             "UserName=bob\r\n");
  const LookupCase& c = GetParam();
  // "DEFAULT" is what a case expects whenever the key must not be found.
  EXPECT_EQ(IniRead(File(), c.section, c.key, "DEFAULT"), c.expected);
}

// The cases show the reading rules. Names match regardless of case and of blanks the caller adds.
// A value loses its surrounding blanks first and then a matching pair of quotes, so blanks inside
// quotes stay, while an unmatched quote stays. Everything after the first '=' is value. Lines
// without '=', comment lines and an empty key are never found.
INSTANTIATE_TEST_SUITE_P(
    Table, IniLookupTest,
    ::testing::Values(LookupCase{"Exact", "Main", "UserName", "alice"},
                      LookupCase{"LowerCase", "main", "username", "alice"},
                      LookupCase{"UpperCase", "MAIN", "USERNAME", "alice"},
                      LookupCase{"CallerBlanks", " Main ", "\tUserName ", "alice"},
                      LookupCase{"OtherSection", "other", "USERNAME", "bob"},
                      LookupCase{"TrimmedKeyAndValue", "Main", "spaced key", "spaced value"},
                      LookupCase{"Tabs", "Main", "tabbed", "x"},
                      LookupCase{"EmptyValue", "Main", "Empty", ""},
                      LookupCase{"BlankValue", "Main", "Blank", ""},
                      LookupCase{"ValueWithEquals", "Main", "Equals", "a=b"},
                      LookupCase{"DoubleQuotes", "Main", "Double", "quoted text"},
                      LookupCase{"SingleQuotes", "Main", "Single", " inner blanks "},
                      LookupCase{"UnmatchedQuote", "Main", "HalfQuote", "\"open"},
                      LookupCase{"LineWithoutEquals", "Main", "NotAKey", "DEFAULT"},
                      LookupCase{"CommentIsNoKey", "Main", ";Comment", "DEFAULT"},
                      LookupCase{"MissingKey", "Main", "Nope", "DEFAULT"},
                      LookupCase{"MissingSection", "Nope", "UserName", "DEFAULT"},
                      LookupCase{"EmptyKey", "Main", "", "DEFAULT"}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

// A missing file gives the caller's default, or an empty string when none is given, and reading
// never creates the file.
TEST_F(IniFileTest, MissingFileGivesDefaults) {
  EXPECT_EQ(IniRead(File("missing.ini"), "Main", "Key", "fallback"), "fallback");
  EXPECT_EQ(IniRead(File("missing.ini"), "Main", "Key"), "");
  EXPECT_TRUE(IniSectionNames(File("missing.ini")).empty());
  EXPECT_TRUE(IniKeyNames(File("missing.ini"), "Main").empty());
  EXPECT_FALSE(fs::exists(File("missing.ini")));
}

// The cap applies only to what a read returns, counted in GBK bytes; the file keeps the whole
// value.
TEST_F(IniFileTest, LongValueIsCutAt10239GbkBytes) {
  const std::string ascii(20000, 'x');
  std::string chinese;
  for (int i = 0; i < 6000; ++i) chinese += "中";
  ASSERT_TRUE(IniWrite(File(), "Main", "Ascii", ascii));
  ASSERT_TRUE(IniWrite(File(), "Main", "Chinese", "a" + chinese));
  // A value of exactly 10,239 bytes comes back whole, so the limit itself still fits.
  ASSERT_TRUE(IniWrite(File(), "Main", "Exact", std::string(10239, 'y')));

  EXPECT_EQ(IniRead(File(), "Main", "Ascii"), std::string(10239, 'x'));
  EXPECT_EQ(IniRead(File(), "Main", "Exact"), std::string(10239, 'y'));
  // "a" and 5119 characters of two bytes make 10,239 bytes; the next would not fit.
  std::string expected = "a";
  for (int i = 0; i < 5119; ++i) expected += "中";
  EXPECT_EQ(IniRead(File(), "Main", "Chinese"), expected);
  // The whole value stays in the file.
  EXPECT_NE(ReadBytes(File()).find("Ascii=" + ascii + "\r\n"), std::string::npos);
}

// Bare LF ends read like CR LF, and a last line without a line end still counts.
TEST_F(IniFileTest, LfOnlyFileReads) {
  WriteBytes(File(), "[A]\nk1=v1\nk2=v2\n[B]\nk3=v3");
  EXPECT_EQ(IniRead(File(), "A", "k2"), "v2");
  EXPECT_EQ(IniRead(File(), "B", "k3"), "v3");
  EXPECT_EQ(IniSectionNames(File()), (Names{"A", "B"}));
}

TEST_F(IniFileTest, HandWrittenGbkFileReadsAsUtf8) {
  // [设置] 用户名=张三, 服务器=电信一区 written by hand in GBK with CR LF.
  WriteBytes(File(),
             "[\xC9\xE8\xD6\xC3]\r\n"
             "\xD3\xC3\xBB\xA7\xC3\xFB=\xD5\xC5\xC8\xFD\r\n"
             "\xB7\xFE\xCE\xF1\xC6\xF7 = \xB5\xE7\xD0\xC5\xD2\xBB\xC7\xF8\r\n");
  // Names are passed in UTF-8 and compared after the file's bytes are decoded, so callers never
  // handle GBK themselves.
  EXPECT_EQ(IniRead(File(), "设置", "用户名"), "张三");
  EXPECT_EQ(IniRead(File(), "设置", "服务器"), "电信一区");
  EXPECT_EQ(IniSectionNames(File()), (Names{"设置"}));
  // Key names come back in file order, decoded, with the blanks around '=' trimmed.
  EXPECT_EQ(IniKeyNames(File(), "设置"), (Names{"用户名", "服务器"}));
}

TEST_F(IniFileTest, Utf8FileIsStillDecodedAsGb18030) {
  // No guessing: the bytes of a UTF-8 file are taken as GB18030, as the program's Windows
  // original took them as its code page.
  WriteBytes(File(), "[Main]\r\nName=中\r\nPlain=abc\r\n");
  EXPECT_EQ(IniRead(File(), "Main", "Plain"), "abc");
  // Multibyte UTF-8 reads as other characters, while ASCII is the same in both encodings and reads
  // unchanged.
  EXPECT_NE(IniRead(File(), "Main", "Name"), "中");
}

TEST_F(IniFileTest, Utf8BomBeforeFirstSectionIsSkipped) {
  WriteBytes(File(), "\xEF\xBB\xBF[Main]\r\nKey=1\r\n");
  EXPECT_EQ(IniRead(File(), "Main", "Key"), "1");
  // The write keeps the BOM in front of the first header and changes only the value.
  ASSERT_TRUE(IniWrite(File(), "Main", "Key", "2"));
  EXPECT_EQ(ReadBytes(File()), "\xEF\xBB\xBF[Main]\r\nKey=2\r\n");
}

TEST_F(IniFileTest, FirstOfRepeatedSectionsAndKeysIsRead) {
  // [A] and [a] are one section spelled twice; lookups use the first copy only, and of k and K the
  // first one wins.
  WriteBytes(File(), "[A]\r\nk=1\r\nK=2\r\n[B]\r\n[a]\r\nk=3\r\nj=4\r\n");
  EXPECT_EQ(IniRead(File(), "A", "k"), "1");
  EXPECT_EQ(IniRead(File(), "A", "j", "none"), "none");
  // Section names list the first spelling once; KeyNames gives only the first copy's keys, with K
  // folded into k.
  EXPECT_EQ(IniSectionNames(File()), (Names{"A", "B"}));
  EXPECT_EQ(IniKeyNames(File(), "a"), (Names{"k"}));
}

// ---- Names ---------------------------------------------------------------------------------

TEST_F(IniFileTest, SectionAndKeyNamesInFileOrder) {
  // Lines before the first section belong to no section; lines without '=' and comment lines are
  // not keys; blanks inside brackets are trimmed and text after ']' is ignored.
  WriteBytes(File(),
             "; header comment\r\n"
             "loose=before any section\r\n"
             "[Zeta]\r\n"
             "b=1\r\n"
             "a=2\r\n"
             "junk line\r\n"
             "; c=3\r\n"
             "C = 4\r\n"
             "[Alpha]\r\n"
             "[  Mid Section  ] trailing\r\n"
             "x=1\r\n");
  EXPECT_EQ(IniSectionNames(File()), (Names{"Zeta", "Alpha", "Mid Section"}));
  EXPECT_EQ(IniKeyNames(File(), "zeta"), (Names{"b", "a", "C"}));
  // A section with no key lines, or one that is missing, gives an empty list.
  EXPECT_TRUE(IniKeyNames(File(), "Alpha").empty());
  EXPECT_TRUE(IniKeyNames(File(), "Missing").empty());
  EXPECT_EQ(IniRead(File(), "mid section", "X"), "1");
}

TEST_F(IniFileTest, EveryLineEndEndsALine) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"CR LF", "[Main]\r\nUser=alice\r\n[Other]\r\nUser=bob\r\n"},
      {"LF", "[Main]\nUser=alice\n[Other]\nUser=bob\n"},
      {"CR", "[Main]\rUser=alice\r[Other]\rUser=bob\r"},
      {"mixed, no last line end", "[Main]\rUser=alice\n[Other]\r\nUser=bob"},
      {"blank lines between", "[Main]\r\rUser=alice\r\n\r\n\n\r[Other]\n\rUser=bob\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is parsed from memory, without a file, and must give the same names and values.
    const IniDocument doc = IniDocument::FromBytes(c.bytes);
    EXPECT_EQ(doc.SectionNames(), (Names{"Main", "Other"}));
    EXPECT_EQ(doc.KeyNames("Main"), (Names{"User"}));
    EXPECT_EQ(doc.Read("Main", "User"), "alice");
    EXPECT_EQ(doc.Read("Other", "User"), "bob");
    // Saved, every line ends in CR LF and nothing else changes.
    const std::string saved = doc.ToBytes();
    // The first CR in the saved bytes must start a CR LF pair; both sides are npos only if there
    // were no CR at all.
    EXPECT_EQ(saved.find_first_of('\r'), saved.find("\r\n"));
    // Parsing the saved bytes again must give the same values.
    EXPECT_EQ(IniDocument::FromBytes(saved).Read("Other", "User"), "bob");
  }

  // A file of CR-only lines is changed key by key like any other.
  WriteBytes(File(), "[Main]\rUser=alice\r; note\r[Other]\rUser=bob\r");
  // Only the key's line changes, yet every line, the comment included, comes out ending in CR LF.
  ASSERT_TRUE(IniWrite(File(), "Main", "User", "carol"));
  EXPECT_EQ(ReadBytes(File()), "[Main]\r\nUser=carol\r\n; note\r\n[Other]\r\nUser=bob\r\n");

  // A lone CR inside what looks like a name splits it.
  const IniDocument split = IniDocument::FromBytes("[Main\rX]\r\nkey\rpart=1\r\n");
  EXPECT_EQ(split.SectionNames(), (Names{"Main"}));
  EXPECT_EQ(split.KeyNames("Main"), (Names{"part"}));
  EXPECT_FALSE(split.HasKey("Main", "key\rpart"));
}

TEST_F(IniFileTest, DefaultsComeBackWithoutTrailingBlanks) {
  WriteBytes(File(), "[Main]\r\nKey=set\r\nEmpty=\r\n");
  struct Case {
    const char* name;
    std::string section;
    std::string key;
    std::string default_value;
    std::string expected;
  };
  // Trailing blanks are cut from a default while leading ones stay, and a blanks-only default
  // becomes empty; a key that is present, even with an empty value, returns its value instead.
  const Case cases[] = {
      {"missing key", "Main", "Nope", "fallback  ", "fallback"},
      {"missing section", "Nope", "Key", " two words   ", " two words"},
      {"only blanks", "Main", "Nope", "   ", ""},
      {"no trailing blank", "Main", "Nope", "plain", "plain"},
      {"a key present keeps its value", "Main", "Key", "fallback  ", "set"},
      {"an empty value is no default", "Main", "Empty", "fallback  ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IniRead(File(), c.section, c.key, c.default_value), c.expected);
    // IniDocument::Read must treat defaults exactly as IniRead does.
    EXPECT_EQ(IniDocument::Load(File()).Read(c.section, c.key, c.default_value), c.expected);
  }
  // The same trimming applies when the file is missing.
  EXPECT_EQ(IniRead(File("missing.ini"), "Main", "Key", "fallback "), "fallback");
}

// ---- Writing -------------------------------------------------------------------------------

struct WriteCase {
  const char* name;
  std::string before;
  std::string section;
  std::string key;
  std::string value;
  std::string after;
};

class IniWriteTest : public IniFileTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(IniWriteTest, WritesInPlace) {
  // Each case writes one key into the given bytes, compares the whole file byte for byte, and
  // reads the value back by the same names.
  const WriteCase& c = GetParam();
  WriteBytes(File(), c.before);
  ASSERT_TRUE(IniWrite(File(), c.section, c.key, c.value));
  EXPECT_EQ(ReadBytes(File()), c.after);
  EXPECT_EQ(IniRead(File(), c.section, c.key, "DEFAULT"), c.value);
}

// Where a write lands: a new key goes after the last key line of its section, or, when the section
// has no key, after its last non-blank line in these cases, so trailing comments and blank lines
// stay behind it. A new section goes at the end of the file, which first gets a CR LF if its last
// line lacked one. A replaced key keeps its place and the file's spelling but loses its spacing.
// Keys before the first section belong to none, and Chinese names and values are stored in GBK.
INSTANTIATE_TEST_SUITE_P(
    Table, IniWriteTest,
    ::testing::Values(
        WriteCase{"NewKeyAtEndOfSection", "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n", "a", "new",
                  "4", "[A]\r\nx=1\r\ny=2\r\nnew=4\r\n\r\n[B]\r\nz=3\r\n"},
        WriteCase{"NewKeyAtEndOfLastSection", "[A]\r\nx=1\r\n[B]\r\nz=3\r\n", "B", "w", "5",
                  "[A]\r\nx=1\r\n[B]\r\nz=3\r\nw=5\r\n"},
        WriteCase{"NewKeyAfterLastKeyLine", "[A]\r\nx=1\r\n; note\r\n\r\n[B]\r\n", "A", "k", "v",
                  "[A]\r\nx=1\r\nk=v\r\n; note\r\n\r\n[B]\r\n"},
        WriteCase{"NewKeyInSectionWithoutKeys", "[A]\r\n; note\r\n\r\n\r\n[B]\r\n", "A", "k", "v",
                  "[A]\r\n; note\r\nk=v\r\n\r\n\r\n[B]\r\n"},
        WriteCase{"NewKeyInEmptySection", "[A]\r\n[B]\r\nz=1\r\n", "A", "k", "v",
                  "[A]\r\nk=v\r\n[B]\r\nz=1\r\n"},
        WriteCase{"NewSectionAtEndOfFile", "[A]\r\nx=1\r\n\r\n", "C", "k", "v",
                  "[A]\r\nx=1\r\n\r\n[C]\r\nk=v\r\n"},
        WriteCase{"NewSectionAfterLastLineWithoutLineEnd", "[A]\r\nx=1", "C", "k", "v",
                  "[A]\r\nx=1\r\n[C]\r\nk=v\r\n"},
        WriteCase{"ReplaceKeepsPosition", "[A]\r\nx=1\r\ny=2\r\nz=3\r\n", "A", "y", "22",
                  "[A]\r\nx=1\r\ny=22\r\nz=3\r\n"},
        WriteCase{"ReplaceKeepsFileSpelling", "[Main]\r\n  UserName = old \r\nNext=1\r\n", "MAIN",
                  "username", "new", "[Main]\r\nUserName=new\r\nNext=1\r\n"},
        WriteCase{"ReplaceWithEmpty", "[A]\r\nx=1\r\n", "A", "x", "", "[A]\r\nx=\r\n"},
        WriteCase{"LfOnlyBecomesCrLf", "[A]\nx=1\n\n[B]\ny=2\n", "B", "y", "3",
                  "[A]\r\nx=1\r\n\r\n[B]\r\ny=3\r\n"},
        WriteCase{"EmptyFile", "", "A", "k", "v", "[A]\r\nk=v\r\n"},
        WriteCase{"PreambleOnly", "; made by hand\r\nstray=1\r\n", "A", "stray", "2",
                  "; made by hand\r\nstray=1\r\n[A]\r\nstray=2\r\n"},
        WriteCase{"Chinese", "[A]\r\n", "账号", "名字", "张三",
                  "[A]\r\n[\xD5\xCB\xBA\xC5]\r\n\xC3\xFB\xD7\xD6=\xD5\xC5\xC8\xFD\r\n"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, UnknownLinesAndCommentsSurviveAWrite) {
  // Comments, lines without '=', lines before the first section, odd spacing, a GB18030
  // four-byte character and bytes that are not GBK at all: all kept byte for byte.
  const std::string before =
      "; top comment\r\n"
      "orphan=before sections\r\n"
      "\r\n"
      "[Main]\r\n"
      "  Key1 =  spaced  \r\n"
      "just some text\r\n"
      ";Key2=commented out\r\n"
      "Emoji=\x94\x39\xFC\x36\r\n"
      "Broken=\xFF\xFE\x80\r\n"
      "\t\r\n"
      "[Other]\r\n"
      "a=b\r\n";
  WriteBytes(File(), before);
  ASSERT_TRUE(IniWrite(File(), "Other", "a", "c"));
  // New=1 goes after Broken, the last key line of Main, and before the tab-only line; every other
  // line keeps its bytes.
  ASSERT_TRUE(IniWrite(File(), "Main", "New", "1"));
  EXPECT_EQ(ReadBytes(File()),
            "; top comment\r\n"
            "orphan=before sections\r\n"
            "\r\n"
            "[Main]\r\n"
            "  Key1 =  spaced  \r\n"
            "just some text\r\n"
            ";Key2=commented out\r\n"
            "Emoji=\x94\x39\xFC\x36\r\n"
            "Broken=\xFF\xFE\x80\r\n"
            "New=1\r\n"
            "\t\r\n"
            "[Other]\r\n"
            "a=c\r\n");
  // Reading uses GB18030, whose four-byte sequences reach characters that GBK lacks, so this value
  // decodes to a single character.
  EXPECT_EQ(IniRead(File(), "Main", "Emoji"), "😀");
}

TEST_F(IniFileTest, GbkWithCrLfOnDisk) {
  // The first write creates the missing file, and the second adds to the same section under its
  // one header.
  ASSERT_TRUE(IniWrite(File(), "中文", "键", "值"));
  ASSERT_TRUE(IniWrite(File(), "中文", "ascii", "plain"));
  // 中文 D6D0 CEC4, 键 BCFC, 值 D6B5.
  EXPECT_EQ(ReadBytes(File()),
            "[\xD6\xD0\xCE\xC4]\r\n"
            "\xBC\xFC=\xD6\xB5\r\n"
            "ascii=plain\r\n");
  EXPECT_EQ(IniRead(File(), "中文", "键"), "值");
}

TEST_F(IniFileTest, CharacterOutsideGbkIsWrittenAsQuestionMark) {
  ASSERT_TRUE(IniWrite(File(), "A", "k", "a😀b"));
  // Writing encodes with GBK, which lacks this character, so it becomes '?' on disk, and reading
  // returns the '?'.
  EXPECT_EQ(ReadBytes(File()), "[A]\r\nk=a?b\r\n");
  EXPECT_EQ(IniRead(File(), "A", "k"), "a?b");
}

TEST_F(IniFileTest, ValueIsOneLine) {
  // The value is cut at its first line-end character, so it can never start a new line or section.
  ASSERT_TRUE(IniWrite(File(), "A", "k", "first\r\n[Evil]\r\nx=1"));
  EXPECT_EQ(ReadBytes(File()), "[A]\r\nk=first\r\n");
  EXPECT_EQ(IniSectionNames(File()), (Names{"A"}));
}

TEST_F(IniFileTest, EmptyNamesAreRefused) {
  // An empty or blank-only section or key name is refused before any file is created.
  EXPECT_FALSE(IniWrite(File(), "", "k", "v"));
  EXPECT_FALSE(IniWrite(File(), "A", "  ", "v"));
  EXPECT_FALSE(fs::exists(File()));
}

TEST_F(IniFileTest, ValueWrittenWithBlanksReadsTrimmed) {
  ASSERT_TRUE(IniWrite(File(), "A", "k", "  v  "));
  // Blanks are stored as given but trimmed on read; quotes would keep them, as the lookup cases
  // show.
  EXPECT_EQ(ReadBytes(File()), "[A]\r\nk=  v  \r\n");
  EXPECT_EQ(IniRead(File(), "A", "k"), "v");
}

// ---- Deleting ------------------------------------------------------------------------------

struct DeleteCase {
  // Also the generated test name.
  const char* name;
  std::string before;
  std::string section;
  std::string key;  // empty: delete the section
  std::string after;
};

class IniDeleteTest : public IniFileTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(IniDeleteTest, Deletes) {
  const DeleteCase& c = GetParam();
  WriteBytes(File(), c.before);
  // An empty key selects deleting the whole section.
  if (c.key.empty()) {
    ASSERT_TRUE(IniDeleteSection(File(), c.section));
  } else {
    ASSERT_TRUE(IniDeleteKey(File(), c.section, c.key));
    // The deleted key must afterwards read as the default.
    EXPECT_EQ(IniRead(File(), c.section, c.key, "gone"), "gone");
  }
  EXPECT_EQ(ReadBytes(File()), c.after);
}

// Deleting a key removes every line of it in that section, repeats in another case included, and
// leaves other sections alone. Deleting a section removes its header and every line up to the next
// section, comments and blank lines too, in each repeated copy. A missing key or section leaves
// the bytes as they were, LF ends included.
INSTANTIATE_TEST_SUITE_P(
    Table, IniDeleteTest,
    ::testing::Values(
        DeleteCase{"Key", "[A]\r\nx=1\r\ny=2\r\nz=3\r\n", "a", "Y", "[A]\r\nx=1\r\nz=3\r\n"},
        DeleteCase{"RepeatedKey", "[A]\r\nx=1\r\nX=2\r\ny=3\r\n", "A", "x", "[A]\r\ny=3\r\n"},
        DeleteCase{"KeyOnlyInItsSection", "[A]\r\nx=1\r\n[B]\r\nx=2\r\n", "B", "x",
                   "[A]\r\nx=1\r\n[B]\r\n"},
        DeleteCase{"MissingKeyChangesNothing", "[A]\nx=1\n", "A", "nope", "[A]\nx=1\n"},
        DeleteCase{"MissingSectionChangesNothing", "[A]\nx=1\n", "B", "x", "[A]\nx=1\n"},
        DeleteCase{"Section", "; c\r\n[A]\r\nx=1\r\n; note\r\n\r\n[B]\r\ny=2\r\n", "a", "",
                   "; c\r\n[B]\r\ny=2\r\n"},
        DeleteCase{"LastSection", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n", "B", "", "[A]\r\nx=1\r\n"},
        DeleteCase{"RepeatedSection", "[A]\r\nx=1\r\n[B]\r\n[a]\r\ny=2\r\n", "A", "", "[B]\r\n"},
        DeleteCase{"MissingSectionIsNoChange", "[A]\nx=1\n", "Z", "", "[A]\nx=1\n"}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

// Deleting from a missing file succeeds and does not create it.
TEST_F(IniFileTest, DeletingInMissingFileCreatesNothing) {
  EXPECT_TRUE(IniDeleteKey(File(), "A", "k"));
  EXPECT_TRUE(IniDeleteSection(File(), "A"));
  EXPECT_FALSE(fs::exists(File()));
}

// ---- Files ---------------------------------------------------------------------------------

TEST_F(IniFileTest, FileIsCreatedAndNoTempFileIsLeft) {
  // Creating, replacing, adding a section, deleting its only key and then the section itself all
  // save the file, and only test.ini, holding just [A], may remain.
  ASSERT_TRUE(IniWrite(File(), "A", "k", "1"));
  ASSERT_TRUE(IniWrite(File(), "A", "k", "2"));
  ASSERT_TRUE(IniWrite(File(), "B", "k", "3"));
  ASSERT_TRUE(IniDeleteKey(File(), "B", "k"));
  ASSERT_TRUE(IniDeleteSection(File(), "B"));
  EXPECT_EQ(FolderEntries(Folder()), (Names{"test.ini"}));
  EXPECT_EQ(ReadBytes(File()), "[A]\r\nk=2\r\n");
}

// A missing folder makes IniWrite and Save fail; neither creates it nor leaves anything beside it.
TEST_F(IniFileTest, WriteIntoMissingFolderFailsAndCreatesNothing) {
  const fs::path path = Folder() / "no such folder" / "x.ini";
  EXPECT_FALSE(IniWrite(path, "A", "k", "v"));
  // An empty document fails here too, so the failure comes from the path, not the content.
  EXPECT_FALSE(IniDocument().Save(path));
  EXPECT_FALSE(fs::exists(path.parent_path()));
  EXPECT_TRUE(FolderEntries(Folder()).empty());
}

TEST_F(IniFileTest, WriteOverAFolderFailsAndChangesNothing) {
  // With a folder at the file's path, the write fails, the folder stays and no temporary file is
  // left beside it.
  fs::create_directory(File());
  EXPECT_FALSE(IniWrite(File(), "A", "k", "v"));
  EXPECT_TRUE(fs::is_directory(File()));
  EXPECT_EQ(FolderEntries(Folder()), (Names{"test.ini"}));
  // Reading a folder gives the default.
  EXPECT_EQ(IniRead(File(), "A", "k", "default"), "default");
}

TEST_F(IniFileTest, FileModes) {
  // A new file is 0644 whatever the umask; a given mode is applied; without one a file keeps
  // the mode it has.
  const mode_t old_umask = ::umask(077);
  // Under umask 077 a plain create would give 0600, so the 0644 check shows the mode is set on
  // purpose.
  ASSERT_TRUE(IniWrite(File("plain.ini"), "A", "k", "v"));
  ::umask(old_umask);
  EXPECT_EQ(FileMode(File("plain.ini")), 0644u);

  ASSERT_TRUE(IniWrite(File("secret.ini"), "A", "password", "x", fs::perms(0600)));
  EXPECT_EQ(FileMode(File("secret.ini")), 0600u);
  // A later write without a mode keeps the 0600 the file already has.
  ASSERT_TRUE(IniWrite(File("secret.ini"), "A", "password", "y"));
  EXPECT_EQ(FileMode(File("secret.ini")), 0600u);

  // A given mode also replaces the mode of an existing file.
  ASSERT_TRUE(
      IniWrite(File("plain.ini"), "A", "k", "w", fs::perms::owner_read | fs::perms::owner_write));
  EXPECT_EQ(FileMode(File("plain.ini")), 0600u);

  fs::permissions(File("plain.ini"), fs::perms(0640));
  // Deletes keep an existing file's mode too, and like writes they leave no temporary file.
  ASSERT_TRUE(IniDeleteKey(File("plain.ini"), "A", "k"));
  EXPECT_EQ(FileMode(File("plain.ini")), 0640u);
  EXPECT_EQ(FolderEntries(Folder()), (Names{"plain.ini", "secret.ini"}));
}

TEST_F(IniFileTest, WriteThroughSymlinkChangesItsTarget) {
  WriteBytes(File("real.ini"), "[A]\r\nk=1\r\n");
  fs::create_symlink(File("real.ini"), File("link.ini"));
  // The save replaces the link's target, so the link stays a link.
  ASSERT_TRUE(IniWrite(File("link.ini"), "A", "k", "2"));
  EXPECT_TRUE(fs::is_symlink(File("link.ini")));
  EXPECT_EQ(ReadBytes(File("real.ini")), "[A]\r\nk=2\r\n");
}

// ---- The in-memory document ----------------------------------------------------------------

TEST_F(IniFileTest, DocumentLoadsOnceAndSavesOnce) {
  // A comment inside a section, plus a section that is deleted below.
  WriteBytes(File(), "[Account]\r\nName=alice\r\n; keep me\r\n[Old]\r\nx=1\r\n");
  IniDocument doc = IniDocument::Load(File());
  EXPECT_EQ(doc.Read("account", "name"), "alice");
  EXPECT_TRUE(doc.HasKey("ACCOUNT", "NAME"));
  EXPECT_FALSE(doc.HasKey("Account", "Password"));
  // Password is new, so it goes after Name, the last key line of Account, ahead of the comment.
  doc.Write("Account", "Password", "secret");
  doc.Write("Account", "Name", "bob");
  // A new section goes at the end of the document.
  doc.Write("New", "a", "1");
  doc.Write("New", "b", "");
  // The lower-case name still finds [Old].
  doc.DeleteSection("old");
  // After a is deleted, New holds only b, whose empty value exists and reads as an empty string
  // rather than the default.
  doc.DeleteKey("New", "a");
  EXPECT_EQ(doc.Read("Account", "Name"), "bob");
  EXPECT_TRUE(doc.HasKey("New", "b"));
  EXPECT_EQ(doc.Read("New", "b", "default"), "");
  EXPECT_EQ(doc.SectionNames(), (Names{"Account", "New"}));
  // KeyNames gives keys in file order and spelling, whatever case the section is asked in.
  EXPECT_EQ(doc.KeyNames("account"), (Names{"Name", "Password"}));

  // Nothing reaches the disk before Save.
  EXPECT_EQ(IniRead(File(), "Account", "Name"), "alice");
  const std::string expected =
      "[Account]\r\nName=bob\r\nPassword=secret\r\n; keep me\r\n[New]\r\nb=\r\n";
  // ToBytes shows exactly what Save will write.
  EXPECT_EQ(doc.ToBytes(), expected);
  // Save applies the given mode and, like the free functions, leaves no temporary file.
  ASSERT_TRUE(doc.Save(File(), fs::perms(0600)));
  EXPECT_EQ(ReadBytes(File()), expected);
  EXPECT_EQ(FileMode(File()), 0600u);
  EXPECT_EQ(FolderEntries(Folder()), (Names{"test.ini"}));

  // What a document reads after a change is what a reload reads.
  IniDocument reloaded = IniDocument::Load(File());
  // Reloading gives the same bytes, so what the document showed after its edits is what the file
  // holds.
  EXPECT_EQ(reloaded.ToBytes(), expected);
  EXPECT_EQ(reloaded.Read("Account", "Password"), "secret");
}

TEST_F(IniFileTest, DocumentOfMissingFileIsEmpty) {
  // A missing file loads as an empty document with no bytes, so every read gives its default.
  IniDocument doc = IniDocument::Load(File("missing.ini"));
  EXPECT_TRUE(doc.SectionNames().empty());
  EXPECT_EQ(doc.ToBytes(), "");
  EXPECT_EQ(doc.Read("A", "k", "d"), "d");
  // TryLoad tells a missing file, which still yields a document, from a path that cannot be read,
  // such as a folder, which yields none.
  ASSERT_TRUE(IniDocument::TryLoad(File("missing.ini")).has_value());
  fs::create_directory(File("folder.ini"));
  EXPECT_FALSE(IniDocument::TryLoad(File("folder.ini")).has_value());
}

TEST_F(IniFileTest, DocumentReadsWhatItWillSave) {
  IniDocument doc;
  // Write converts the value the way Save will, so the emoji becomes '?' in memory at once.
  doc.Write("A", "emoji", "x😀");
  EXPECT_EQ(doc.Read("A", "emoji"), "x?");
  doc.Write("A", "quoted", "\"q\"");
  // Reads strip the quotes from a value in memory just as from a loaded one.
  EXPECT_EQ(doc.Read("A", "quoted"), "q");
  EXPECT_EQ(IniDocument::FromBytes(doc.ToBytes()).Read("A", "emoji"), "x?");
}

// 20 sections of 200 keys, 4,000 in all, must survive a save and reload with count, order and
// case-insensitive lookup; the last read expects 19 * 199 = 3781.
TEST_F(IniFileTest, ManyKeysInOneDocument) {
  IniDocument doc;
  for (int s = 0; s < 20; ++s) {
    for (int k = 0; k < 200; ++k) {
      doc.Write("Section" + std::to_string(s), "Key" + std::to_string(k), std::to_string(s * k));
    }
  }
  ASSERT_TRUE(doc.Save(File()));
  IniDocument loaded = IniDocument::Load(File());
  EXPECT_EQ(loaded.SectionNames().size(), 20u);
  EXPECT_EQ(loaded.KeyNames("section7").size(), 200u);
  EXPECT_EQ(loaded.KeyNames("section7").front(), "Key0");
  EXPECT_EQ(loaded.Read("SECTION19", "key199"), std::to_string(19 * 199));
}

}  // namespace
}  // namespace platform
