/*
 * Tests the pure helpers behind the update list. They turn version text into a comparable number,
 * format byte counts, and parse the service's $-separated list into servers, file entries, latest
 * versions and notes. They also compare entries with the local files and name a downloaded program
 * file. Each helper works on values alone, so the cases feed text or vectors in and compare the
 * results field by field.
 */
#include "updater/update_list.h"

#include <gtest/gtest.h>

namespace updater {
namespace {

TEST(VersionToNumber, ThreePartsAtMost) {
  // Up to three dot-separated parts become a*10000 + b*100 + c, each part read by its leading
  // digits (none gives 0), and a fourth part is ignored: "x.2y.3" gives 0 + 200 + 3 = 203. A
  // single part keeps its value, so "3" is 3.
  const std::pair<const char*, int64_t> cases[] = {
      {"1.9.8", 10908}, {"1.9.8.7", 10908}, {"2.1", 20100},         {"3", 3},
      {"", 0},          {"x.2y.3", 203},    {"20150301", 20150301},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(VersionToNumber(text), number) << text;
}

TEST(FormatSizeText, UnitsAndOneDecimal) {
  // Below 1024 the count stays in bytes, even when negative. Above it, the largest fitting unit is
  // used with one decimal, which is dropped when zero: 1536 gives 1.5K and 1024 gives 1K.
  const std::pair<int64_t, const char*> cases[] = {
      {1000, "1000B"}, {1023, "1023B"},    {-5, "-5B"},
      {1024, "1K"},    {1536, "1.5K"},     {1023 * 1024 + 512, "1023.5K"},
      {1048576, "1M"}, {1073741824, "1G"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(FormatSizeText(bytes), text) << bytes;
}

TEST(ParseUpdateList, ServersFilesAndLatestVersions) {
  // Lines of two fields name a download server, and lines of five or more are file entries whose
  // extra fields are ignored; the four-field line is dropped.
  const UpdateListing listing = ParseUpdateList(
      "main$http://a.example/\r\n"
      "0$sv.dll$1.0.5$512$/files/sv.dll\r\n"
      " 1$ Game.EXE $ 2.0.1 $900$/files/g$extra\r\n"
      "1$four$fields$only\r\n"
      "back$http://b.example/\r\n"
      "1$new.ini$1$abc$/n",
      "");
  EXPECT_EQ(listing.servers, (std::vector<UpdateServer>{{"main", "http://a.example/"},
                                                        {"back", "http://b.example/"}}));
  ASSERT_EQ(listing.entries.size(), 3u);
  EXPECT_EQ(listing.entries[0],
            (UpdateEntry{"sv.dll", 10005, "1.0.5", 512, false, "/files/sv.dll"}));
  // A blank before the 1 makes it no forced flag; blanks around name and version go.
  EXPECT_EQ(listing.entries[1], (UpdateEntry{"Game.EXE", 20001, "2.0.1", 900, false, "/files/g"}));
  // A size that is not a number becomes 0.
  EXPECT_EQ(listing.entries[2], (UpdateEntry{"new.ini", 1, "1", 0, true, "/n"}));
  // Here the latest data version comes from sv.dll, and the latest program version, with a v in
  // front, from the .EXE entry.
  EXPECT_EQ(listing.latest_data_version, "1.0.5");
  EXPECT_EQ(listing.latest_program_version, "v2.0.1");
  EXPECT_FALSE(listing.notes.has_value());
}

TEST(ParseUpdateList, NamesThatAreNotPlainFileNamesAreRefused) {
  const UpdateListing listing = ParseUpdateList(
      "0$../evil.dll$2$10$/x\r\n"
      "0$/etc/passwd$2$10$/x\r\n"
      "0$sub\\sv.dll$2$10$/x\r\n"
      "0$..$2$10$/x\r\n"
      "0$名字.ini$2$10$/x\r\n"
      "0$Main.exe$2/../x$10$/x\r\n"
      "0$ok.ini$2$10$/x",
      "");
  ASSERT_EQ(listing.entries.size(), 1u);
  EXPECT_EQ(listing.entries[0].name, "ok.ini");
  // Six names are refused: parent paths, an absolute path, a backslash path, a name in Chinese
  // characters, and a program entry whose version holds a path.
  EXPECT_EQ(listing.refused_names, 6);
  // A refused program entry names no latest version either.
  EXPECT_EQ(listing.latest_program_version, "");
}

TEST(ParseUpdateList, NotesBetweenTheMarkersAnyCaseAfterAnExactFirstOne) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"xx UpdateInfo:new things\r\nmore updateinfo_end yy", "new things\r\nmore "},
      {"UpdateInfo:no end", std::string()},
      {"updateinfo:lower case start updateinfo_end", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, notes] : cases) {
    EXPECT_EQ(ParseUpdateList("", text).notes, notes) << text;
  }
}

TEST(CompareUpdateFiles, KeepsOnlyNewerFilesAndListsThemLastFirst) {
  // The entry flagged true stands for the running program, and any program-named update entry is
  // compared with it.
  const std::vector<LocalFile> local = {
      {"pellamy-vintari", 10908, true}, {"sv.dll", 20150301, false}, {"server.ini", 5, false}};
  std::vector<UpdateEntry> entries = {
      {"SV.DLL", 20150301, "20150301", 10, false, "/a"},  // same: removed
      {"server.ini", 4, "4", 10, false, "/b"},            // older: removed
      {"Other.exe", 10909, "1.9.9", 2048, true, "/c"},    // the program, whatever its name
      {"new.ini", 1, "1", 10, false, "/d"},               // no counterpart: kept, no row
      {"server.ini", 6, "6", 1536, false, "/e"},
  };
  bool forced = false;
  // Worked: SV.DLL matches sv.dll ignoring case at an equal version, and server.ini at 4 is older
  // than 5, so both go. Other.exe at 10909 beats the program's 10908 and stays. Rows come out in
  // reverse order of the kept entries, new.ini gives no row, and the flagged Other.exe sets
  // forced.
  const std::vector<FileRow> rows = CompareUpdateFiles(entries, local, forced);
  EXPECT_EQ(rows, (std::vector<FileRow>{{"server.ini", "1.5K", ""}, {"Other.exe", "2K", "是"}}));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "Other.exe");
  EXPECT_EQ(entries[1].name, "new.ini");
  EXPECT_EQ(entries[2].download_path, "/e");
  EXPECT_TRUE(forced);

  // At the program's own version the entry is removed and forced stays false.
  std::vector<UpdateEntry> old_program = {{"Other.exe", 10908, "1.9.8", 1, true, "/c"}};
  forced = false;
  EXPECT_TRUE(CompareUpdateFiles(old_program, local, forced).empty());
  EXPECT_TRUE(old_program.empty());
  EXPECT_FALSE(forced);
}

TEST(NewProgramFileName, VersionedBesideTheProgram) {
  // The versioned name drops the .exe extension, and IsProgramFileName ignores case.
  EXPECT_EQ(NewProgramFileName({"Main.exe", 20001, "2.0.1", 1, false, ""}), "Main-2.0.1");
  EXPECT_TRUE(IsProgramFileName("x.EXE"));
  EXPECT_FALSE(IsProgramFileName("sv.dll"));
}

}  // namespace
}  // namespace updater
