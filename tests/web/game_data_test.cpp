/*
 * Tests LoadGameData, which reads the compressed sv.dll data file from the run directory into the
 * program's data tables and data version. It also tests InitProtocolAndData, which additionally
 * loads the protocol definitions and works out the two download bases. The GameData fixture writes
 * the data file and reads tables and globals back. The cases cover a good load, a missing file,
 * damaged files, skipping the reload when the announced latest version equals the loaded one, and
 * bases taken from SoftSet.ini.
 */
#include "web/game_data.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/program_globals.h"
#include "protocol/json_value.h"
#include "support/test_program.h"

namespace session {
namespace {

namespace fs = std::filesystem;
using protocol::JsonArrayElement;
using protocol::JsonAsInt;
using protocol::JsonAsText;
using protocol::JsonGetMember;
using protocol::JsonValue;
using testing_support::TestProgram;

// Texts of the message boxes for a missing data file and for an unreadable one.
constexpr const char* kMissingText =
    "sv.dll文件不见了！\r\n请解压整个文件包到文件夹里！\r\n否则无法正常使用！";
constexpr const char* kBrokenText = "sv.dll文件解析失败！\r\n数据不完整，请重新下载！";

// A small data file as the game's tools write it: GBK text ("\xCC\xFA\xBD\xA3" is 铁剑).
std::string DataText(const std::string& version) {
  return "{\"DBVer\":\"" + version +
         "\",\"ItemList\":{\"1001\":[1001,\"\xCC\xFA\xBD\xA3\",3,120],\"1002\":[1002,\"b\",5,80]},"
         "\"FuncList\":{\"12\":[12,\"x\",0,35]},\"HolyLandEnemy\":{\"45\":1}}";
}

std::string Deflated(const std::string& plain) {
  // compress uses zlib's default level; the buffer is sized for the worst case and then cut.
  uLongf size = compressBound(plain.size());
  std::string out(size, '\0');
  EXPECT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &size,
                     reinterpret_cast<const Bytef*>(plain.data()), plain.size()),
            Z_OK);
  out.resize(size);
  return out;
}

struct GameData {
  fs::path DataFile() const { return t.RunDir() / "sv.dll"; }
  void PutDataFile(const std::string& bytes) const {
    // Truncating lets a test replace a good file with a damaged one.
    std::ofstream(DataFile(), std::ios::binary | std::ios::trunc) << bytes;
  }
  JsonValue Table(const char* name) { return JsonGetMember(t.context().data_tables.tables, name); }
  app::ProgramGlobals& globals() { return t.context().globals; }

  TestProgram t;
};

TEST(LoadGameData, LoadsTheTablesAndTheirVersion) {
  GameData g;
  g.PutDataFile(Deflated(DataText("20150301")));
  LoadGameData();

  EXPECT_TRUE(g.t.ui.boxes.empty());
  EXPECT_EQ(g.globals().data_version, "20150301");
  const JsonValue sword = JsonGetMember(g.Table("ItemList"), "1001");
  // The GBK name is converted on load, so it reads back as the same characters in the program's
  // own text.
  EXPECT_EQ(JsonAsText(JsonArrayElement(sword, 1)), "铁剑");
  EXPECT_EQ(JsonAsInt(JsonArrayElement(sword, 3)), 120);
  EXPECT_EQ(JsonAsInt(JsonArrayElement(JsonGetMember(g.Table("FuncList"), "12"), 3)), 35);
  // The holy-land enemies are the program's own, whatever the file says.
  const JsonValue enemies = g.Table("HolyLandEnemy");
  // The file's single entry is replaced: level 45 maps to 887, not 1, and the table has nine
  // levels, with 35 not among them.
  const std::pair<const char*, int> levels[] = {{"30", 885}, {"45", 887}, {"75", 893}};
  for (const auto& [level, id] : levels) EXPECT_EQ(JsonAsInt(JsonGetMember(enemies, level)), id);
  EXPECT_EQ(protocol::JsonHasMember(enemies, "35"), 0);
  EXPECT_EQ(protocol::JsonMemberNames(enemies).size(), 9u);
  // A successful load asks for the version status panel to be refreshed.
  EXPECT_NE(
      std::find(g.t.ui.refreshes.begin(), g.t.ui.refreshes.end(), platform::Panel::VersionStatus),
      g.t.ui.refreshes.end());
}

TEST(LoadGameData, MissingFileIsToldAndChangesNothing) {
  GameData g;
  g.PutDataFile(Deflated(DataText("20150301")));
  LoadGameData();
  fs::remove(g.DataFile());
  // A latest version that differs from the loaded one makes the second call read the file.
  g.globals().latest_data_version = "20150401";

  LoadGameData();

  ASSERT_EQ(g.t.ui.boxes.size(), 1u);
  EXPECT_EQ(g.t.ui.boxes[0].title, "悲剧");
  EXPECT_EQ(g.t.ui.boxes[0].text, kMissingText);
  EXPECT_EQ(g.t.ui.boxes[0].icon, platform::MessageIcon::Error);
  // The earlier tables and version stay as they were.
  EXPECT_EQ(g.globals().data_version, "20150301");
  EXPECT_EQ(JsonAsText(JsonArrayElement(JsonGetMember(g.Table("ItemList"), "1001"), 1)), "铁剑");
}

TEST(LoadGameData, BrokenFileIsToldAndLeavesNoTables) {
  const std::string good = Deflated(DataText("20150301"));
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"not zlib", DataText("20150301")},
      {"cut short", good.substr(0, good.size() / 2)},
      {"empty file", ""},
      {"not JSON", Deflated("{\"DBVer\":\"1\",")},
      {"not an object", Deflated("[\"DBVer\",1]")},
  };
  for (const Case& c : cases) {
    GameData g;
    // A good load first gives the failing load something to clear.
    g.PutDataFile(good);
    LoadGameData();
    g.PutDataFile(c.bytes);
    g.globals().latest_data_version = "20150401";

    LoadGameData();

    ASSERT_EQ(g.t.ui.boxes.size(), 1u) << c.name;
    EXPECT_EQ(g.t.ui.boxes[0].title, "悲剧") << c.name;
    EXPECT_EQ(g.t.ui.boxes[0].text, kBrokenText) << c.name;
    EXPECT_EQ(g.t.ui.boxes[0].icon, platform::MessageIcon::Error) << c.name;
    // Unlike a missing file, a damaged one empties the tables and the version.
    EXPECT_EQ(protocol::JsonGetType(g.t.context().data_tables.tables), protocol::kJsonEmpty)
        << c.name;
    EXPECT_EQ(g.globals().data_version, "") << c.name;
  }
}

TEST(LoadGameData, ReloadsOnlyWhenTheLatestVersionDiffers) {
  GameData g;
  g.PutDataFile(Deflated(DataText("20150301")));
  LoadGameData();
  ASSERT_EQ(g.globals().data_version, "20150301");

  // The update check announced the loaded version: the file is not read at all.
  g.globals().latest_data_version = "20150301";
  // Broken bytes that are never read show that the reload is skipped.
  g.PutDataFile("broken");
  LoadGameData();
  EXPECT_TRUE(g.t.ui.boxes.empty());
  EXPECT_EQ(JsonAsInt(JsonArrayElement(JsonGetMember(g.Table("ItemList"), "1002"), 2)), 5);

  // No version announced: the file is read again.
  g.globals().latest_data_version = "";
  g.PutDataFile(Deflated(DataText("20150402")));
  LoadGameData();
  EXPECT_TRUE(g.t.ui.boxes.empty());
  EXPECT_EQ(g.globals().data_version, "20150402");
}

TEST(InitProtocolAndData, LoadsTheProtocolTheBasesAndTheData) {
  GameData g;
  g.PutDataFile(Deflated(DataText("20150301")));
  InitProtocolAndData();

  const app::ProgramContext& p = g.t.context();
  // No web double is set up here, yet the definitions load with these versions.
  EXPECT_EQ(p.definitions.ver, "2015022702");
  EXPECT_EQ(p.definitions.ver2, "68");
  for (const std::string& name : p.field_type_names.names) EXPECT_FALSE(name.empty());
  for (const std::string& base : {p.data_tables.db_base, p.data_tables.db_base2}) {
    EXPECT_EQ(base.rfind("http://", 0), 0u) << base;
    EXPECT_EQ(base.size() - base.rfind("/viz/db/"), 8u) << base;
    EXPECT_EQ(base.find("//", 7), std::string::npos) << base;
  }
  EXPECT_NE(p.data_tables.db_base, p.data_tables.db_base2);
  EXPECT_EQ(g.globals().data_version, "20150301");
  // Loading the data writes no zlib.dll into the run directory.
  EXPECT_FALSE(fs::exists(g.t.RunDir() / "zlib.dll"));
}

TEST(InitProtocolAndData, DownloadBasesComeFromTheProgramSettings) {
  struct Case {
    const char* name;
    const char* softset;  // nullptr: no settings file
    std::string base;
    std::string base2;
  };
  const std::string default_base = std::string(kGameDataServerRoot) + "/viz/db/";
  const std::string default_base2 = std::string(kGameDataServerRoot2) + "/viz/db/";
  // Server1 and Server2 in [GameData] become the bases with /viz/db/ appended. Section and key
  // names match in any case, trailing slashes are trimmed, and an empty or lone-slash value keeps
  // the default.
  const Case cases[] = {
      {"no file", nullptr, default_base, default_base2},
      {"both set", "[GameData]\r\nServer1=http://a.example\r\nServer2=https://b.example:8080\r\n",
       "http://a.example/viz/db/", "https://b.example:8080/viz/db/"},
      {"trailing slashes, any case", "[gamedata]\r\nserver1=http://a.example//\r\n",
       "http://a.example/viz/db/", default_base2},
      {"empty values", "[GameData]\r\nServer1=\r\nServer2=/\r\n", default_base, default_base2},
      {"other section", "[skin]\r\nServer1=http://a.example\r\n", default_base, default_base2},
  };
  for (const Case& c : cases) {
    GameData g;
    // InitProgramGlobals sets softset_path, where the case's settings file is then written.
    ASSERT_TRUE(app::InitProgramGlobals(g.globals(), g.t.RunDir())) << c.name;
    if (c.softset) std::ofstream(g.globals().softset_path, std::ios::binary) << c.softset;
    InitProtocolAndData();
    EXPECT_EQ(g.t.context().data_tables.db_base, c.base) << c.name;
    EXPECT_EQ(g.t.context().data_tables.db_base2, c.base2) << c.name;
  }
}

}  // namespace
}  // namespace session
