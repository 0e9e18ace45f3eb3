/*
 * Checks LoadProtocolDefinition, which brings the definitions in force to the asked ver and ver2.
 * It does nothing when ver is empty or both already match. Otherwise it tries a local file,
 * Setting/PTL_<server name> before PTL.dll, and when that file is missing, unreadable or of other
 * versions it fetches base plus kFile from db_base and then db_base2. LoaderTest gives each case a
 * program whose fixture definitions are 2015022702/68, and answers downloads from a table while
 * recording every address asked for. DefinitionFile builds zlib documents whose marker module gets
 * id 5, so the cases can tell which file won, then compare log lines, fetches, redraws and the
 * bytes left on disk.
 */
#include "link/definition_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "link/route_recorder.h"
#include "protocol/byte_stream.h"
#include "protocol/protocol_lookup.h"
#include "support/protocol_fixture.h"
#include "support/test_program.h"

namespace protocol {
namespace {

using platform::Panel;
using testing_support::PanelsAskedFor;
using testing_support::ReadWholeFile;
using testing_support::TestProgram;
namespace fs = std::filesystem;

constexpr const char* kVer = "2016010101";
constexpr const char* kVer2 = "70";
constexpr const char* kBase = "http://one.test/viz/db/";
constexpr const char* kBase2 = "http://two.test/viz/db/";
// The name asked for joins ver2 and ver: with kVer2 "70" and kVer "2016010101" it is
// R70_2016010101, the same pair the fetch log line shows as R70-2016010101.
constexpr const char* kFile = "protocols/R70_2016010101.txt";

// A definition file: the zlib stream of a small document. `marker` names a module
// that only this file has, so a test can tell which file was loaded; `padding`
// constants of pseudo-random names keep the stream from shrinking.
std::vector<uint8_t> DefinitionFile(const std::string& ver, const std::string& ver2,
                                    const std::string& marker, int padding = 0) {
  // The padding constants go into Cnum, separated by commas after the first; with padding 2 it
  // reads "Pad.<name0>":0,"Pad.<name1>":1.
  std::string cnum;
  // A fixed seed makes every call with the same arguments give the same bytes, so the sizes the
  // checks below rely on are reproducible; the unsigned multiply wraps modulo 2^32.
  uint32_t seed = 12345;
  for (int i = 0; i < padding; ++i) {
    std::string name;
    for (int k = 0; k < 24; ++k) {
      seed = seed * 1103515245u + 12345u;
      // Each step picks one of 36 symbols from bit 16 and up of the seed; 24 such symbols per name
      // leave zlib little to fold together.
      name += "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[(seed >> 16) % 36];
    }
    cnum += (i ? ",\"Pad." : "\"Pad.") + name + "\":" + std::to_string(i);
  }
  // Mod and Fun map ids to names both ways: the marker module sits at id 5, Player at 187 with
  // action 2 named Check. PTL gives Player.Check one received Int field, state.
  const std::string text =
      "{\"ver\":\"" + ver + "\",\"ver2\":\"" + ver2 +
      "\",\"Mod\":{\"187\":\"Player\",\"Player\":187,\"5\":\"" + marker + "\",\"" + marker +
      "\":5},\"Fun\":{\"Player\":{\"2\":\"Check\",\"Check\":2}},"
      "\"Enum\":{},\"Cnum\":{" +
      cnum + "},\"PTL\":{\"Player.Check\":{\"S\":{},\"R\":{\"state\":\"Int\"}}}}";
  ByteStream stream;
  stream.writeUTFBytes(text);
  // A failed compress only flags the test; the bytes are still returned.
  EXPECT_TRUE(stream.compress());
  return stream.getData();
}

// A download that passes the size check, of the versions asked for.
std::vector<uint8_t> GoodDownload(const std::string& marker) {
  // 1000 padding entries bring the stream to at least 10000 bytes, the size a download needs; the
  // check fails the test if they stop doing so.
  std::vector<uint8_t> body = DefinitionFile(kVer, kVer2, marker, 1000);
  EXPECT_GE(body.size(), 10000u);
  return body;
}

// The same document padded after its stream to an exact size.
std::vector<uint8_t> PaddedTo(size_t size, const std::string& marker) {
  // 300 entries keep the stream under the sizes used (9999 and 10000), and resize fills the rest
  // with zero bytes after the stream. The 10000-byte cases expect such a file to load, so the
  // trailing zeros are not read as part of the document.
  std::vector<uint8_t> body = DefinitionFile(kVer, kVer2, marker, 300);
  EXPECT_LT(body.size(), size);
  body.resize(size, 0);
  return body;
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  // Creating the parent first lets cases write Setting/PTL_<name> in a fresh run directory.
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> FileBytes(const fs::path& path) {
  // A missing file reads as empty, which is what the "no local file" case compares against.
  const std::string text = ReadWholeFile(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}

// A program with the fixture definition in force, and a fetcher that answers
// from a table and records every address it is asked for.
struct LoaderTest {
  LoaderTest() {
    // These fixture definitions are the ones in force before each load; cases that must change
    // nothing check that ver stays 2015022702 and ver2 stays 68.
    EXPECT_TRUE(testing_support::LoadFixtureProtocol(t.context().definitions));
    t.context().data_tables.db_base = kBase;
    t.context().data_tables.db_base2 = kBase2;
    // The address is recorded before the lookup, so fetched lists every attempt in order. An
    // address missing from bodies is answered with no bytes, which fails the size check the same
    // way a failed download does.
    SetDefinitionFetcher([this](const std::string& url) {
      fetched.push_back(url);
      const auto it = bodies.find(url);
      return it == bodies.end() ? std::vector<uint8_t>{} : it->second;
    });
  }
  // Clearing the fetcher stops a later load from calling back into this destroyed object.
  ~LoaderTest() { SetDefinitionFetcher(nullptr); }

  session::GameSession& session() { return *t.context().session; }
  const ProtocolDefinitions& defs() { return t.context().definitions; }
  fs::path RunDir() { return t.RunDir(); }
  // Only the file built with this marker maps it to module id 5.
  bool Loaded(const std::string& marker) { return ModuleId(defs(), marker) == 5; }
  std::string Log() { return t.ui.LogText(); }
  std::vector<std::string> Lines() { return testing_support::LogLines(t.ui); }
  std::vector<Panel> Panels() { return PanelsAskedFor(t.ui.refreshes); }
  void Load(const std::string& ver = kVer, const std::string& ver2 = kVer2) {
    LoadProtocolDefinition(session(), ver, ver2);
  }

  TestProgram t;
  std::map<std::string, std::vector<uint8_t>> bodies;
  std::vector<std::string> fetched;
};

// Both cases write a PTL.dll of exactly the asked versions and still expect it unread, so these
// checks come before any local file is touched; only the empty ver is logged.
TEST(LoadProtocolDefinition, NothingToDoLeavesEverythingAlone) {
  struct Case {
    const char* name;
    std::string ver;
    std::string ver2;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"no version", "", "68", {"[协议]未知协议版本"}},
      {"versions in force", "2015022702", "68", {}},
  };
  for (const Case& c : cases) {
    LoaderTest l;
    WriteFile(l.RunDir() / "PTL.dll", DefinitionFile(c.ver, c.ver2, "Local"));
    l.Load(c.ver, c.ver2);
    EXPECT_EQ(l.Lines(), c.log) << c.name;
    EXPECT_TRUE(l.fetched.empty()) << c.name;
    EXPECT_TRUE(l.Panels().empty()) << c.name;
    EXPECT_FALSE(l.Loaded("Local")) << c.name;
    EXPECT_EQ(l.defs().ver, "2015022702") << c.name;
    EXPECT_EQ(l.defs().ver2, "68") << c.name;
  }
}

// A local file of the asked versions loads without a fetch or a log line and asks for one
// VersionStatus redraw. A per-server file under Setting wins over PTL.dll, and when there is none
// the loader falls back to PTL.dll.
TEST(LoadProtocolDefinition, LocalFileOfTheAskedVersionsIsLoadedWithoutAFetch) {
  struct Case {
    const char* name;
    std::string server_name;
    std::vector<std::pair<std::string, std::string>> files;  // run-dir path, marker
    const char* loaded;
  };
  const Case cases[] = {
      {"PTL.dll", "", {{"PTL.dll", "Shared"}}, "Shared"},
      {"PTL.dll, no per-server file", "qq_S12", {{"PTL.dll", "Shared"}}, "Shared"},
      {"per-server file first",
       "qq_S12",
       {{"PTL.dll", "Shared"}, {"Setting/PTL_qq_S12", "Own"}},
       "Own"},
  };
  for (const Case& c : cases) {
    LoaderTest l;
    l.session().connection.server_name = c.server_name;
    for (const auto& [path, marker] : c.files) {
      WriteFile(l.RunDir() / path, DefinitionFile(kVer, kVer2, marker));
    }
    l.Load();
    EXPECT_TRUE(l.fetched.empty()) << c.name;
    EXPECT_TRUE(l.Loaded(c.loaded)) << c.name;
    EXPECT_EQ(l.defs().ver, kVer) << c.name;
    EXPECT_EQ(l.defs().ver2, kVer2) << c.name;
    EXPECT_EQ(l.Panels(), std::vector<Panel>{Panel::VersionStatus}) << c.name;
    EXPECT_TRUE(l.Lines().empty()) << c.name;
  }
}

// A ver2 other than the one in force (68) is enough to load, even with ver unchanged.
TEST(LoadProtocolDefinition, SameVerWithAnotherVer2IsLoaded) {
  LoaderTest l;
  WriteFile(l.RunDir() / "PTL.dll", DefinitionFile("2015022702", "69", "Local"));
  l.Load("2015022702", "69");
  EXPECT_TRUE(l.Loaded("Local"));
  EXPECT_EQ(l.defs().ver2, "69");
}

// Whatever is wrong locally, each case ends by trying both bases in order, since bodies is empty
// and every fetch comes back empty. The definitions stay the fixture's, nothing is redrawn, and
// PTL.dll is left as it was, or still absent.
TEST(LoadProtocolDefinition, LocalFileNotUsableAsksBothBases) {
  struct Case {
    const char* name;
    std::vector<uint8_t> local;
    const char* log;
  };
  // 200 bytes of 'A' are not a zlib stream, so the file cannot be read.
  const std::vector<uint8_t> not_zlib(200, 0x41);
  const Case cases[] = {
      {"other version", DefinitionFile(kVer, "69", "Local"),
       "[协议]本地协议版本不正确，获取网络协议！"},
      {"other main version", DefinitionFile("2015022702", kVer2, "Local"),
       "[协议]本地协议版本不正确，获取网络协议！"},
      {"unreadable", not_zlib, "[协议]本地协议文件无法解析，获取网络协议！"},
      {"no local file", {}, nullptr},
  };
  for (const Case& c : cases) {
    LoaderTest l;
    // An empty case means no file at all, not an empty file.
    if (!c.local.empty()) WriteFile(l.RunDir() / "PTL.dll", c.local);
    l.Load();
    std::vector<std::string> expected = {"[协议]获取新协议R70-2016010101",
                                         "[协议]获取协议失败！网络异常或协议未更新"};
    // The line about the local problem, when there is one, comes before the fetch line.
    if (c.log) expected.insert(expected.begin(), c.log);
    EXPECT_EQ(l.Lines(), expected) << c.name;
    EXPECT_EQ(l.fetched,
              (std::vector<std::string>{std::string(kBase) + kFile, std::string(kBase2) + kFile}))
        << c.name;
    EXPECT_EQ(l.defs().ver, "2015022702") << c.name;
    EXPECT_TRUE(l.Panels().empty()) << c.name;
    EXPECT_EQ(FileBytes(l.RunDir() / "PTL.dll"), c.local) << c.name;
  }
}

// The size check accepts 10000 bytes and refuses 9999, and a short body moves on to the second
// base. A first body that passes the size check but cannot be read, or has other versions, ends
// the load after one fetch. Only an accepted body is saved, byte for byte, to PTL.dll here, since
// there is no server name.
TEST(LoadProtocolDefinition, DownloadIsCheckedThenSavedWhereTheLocalFileIs) {
  struct Case {
    const char* name;
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    size_t fetches;
    const char* log;  // the last line
    bool loaded;
  };
  // 12000 bytes pass the size check but do not inflate.
  const std::vector<uint8_t> big_garbage(12000, 0x41);
  const Case cases[] = {
      {"first exactly 10000 bytes",
       PaddedTo(10000, "Net"),
       {},
       1,
       "[协议]获取的协议版本OK！",
       true},
      {"first too short, second exactly 10000 bytes", PaddedTo(9999, "Net"), PaddedTo(10000, "Net"),
       2, "[协议]获取的协议版本OK！", true},
      {"both too short", PaddedTo(9999, "Net"), PaddedTo(9999, "Net"), 2,
       "[协议]获取协议失败！网络异常或协议未更新", false},
      {"first unreadable", big_garbage, GoodDownload("Net"), 1,
       "[协议]获取的协议文件无法解析，无法正常游戏！", false},
      {"first of other versions", DefinitionFile(kVer, "71", "Net", 1000), GoodDownload("Net"), 1,
       "[协议]获取的协议版本不正确，无法正常游戏！", false},
  };
  for (const Case& c : cases) {
    LoaderTest l;
    l.bodies[std::string(kBase) + kFile] = c.first;
    l.bodies[std::string(kBase2) + kFile] = c.second;
    l.Load();
    EXPECT_EQ(l.fetched.size(), c.fetches) << c.name;
    EXPECT_EQ(l.Lines(), (std::vector<std::string>{"[协议]获取新协议R70-2016010101", c.log}))
        << c.name;
    EXPECT_EQ(l.Loaded("Net"), c.loaded) << c.name;
    const fs::path saved = l.RunDir() / "PTL.dll";
    if (c.loaded) {
      // The saved file is the download as received, trailing zeros included, from whichever base
      // supplied it.
      EXPECT_EQ(FileBytes(saved), c.fetches == 1 ? c.first : c.second) << c.name;
      EXPECT_EQ(l.Panels(), std::vector<Panel>{Panel::VersionStatus}) << c.name;
    } else {
      EXPECT_FALSE(fs::exists(saved)) << c.name;
      EXPECT_TRUE(l.Panels().empty()) << c.name;
      EXPECT_EQ(l.defs().ver, "2015022702") << c.name;
    }
  }
}

// A per-server file of other versions is the local file in use, so the download replaces it in
// place; PTL.dll, though of the right versions, is neither read nor rewritten.
TEST(LoadProtocolDefinition, StalePerServerFileIsRefreshedInPlace) {
  LoaderTest l;
  l.session().connection.server_name = "qq_S12";
  const fs::path own = l.RunDir() / "Setting" / "PTL_qq_S12";
  const fs::path shared = l.RunDir() / "PTL.dll";
  const std::vector<uint8_t> shared_bytes = DefinitionFile(kVer, kVer2, "Shared");
  WriteFile(own, DefinitionFile(kVer, "69", "Own"));
  WriteFile(shared, shared_bytes);
  const std::vector<uint8_t> body = GoodDownload("Net");
  l.bodies[std::string(kBase) + kFile] = body;

  l.Load();
  EXPECT_EQ(l.Lines(), (std::vector<std::string>{"[协议]本地协议版本不正确，获取网络协议！",
                                                 "[协议]获取新协议R70-2016010101",
                                                 "[协议]获取的协议版本OK！"}));
  EXPECT_TRUE(l.Loaded("Net"));
  EXPECT_EQ(FileBytes(own), body);
  EXPECT_EQ(FileBytes(shared), shared_bytes);
}

TEST(LoadProtocolDefinition, UnsafeServerNameNeverBecomesAPath) {
  LoaderTest l;
  // A name with a parent-directory step is refused with a log line, and the load goes on as if
  // there were no per-server file.
  l.session().connection.server_name = "../x";
  // What the name would reach if it were pasted into the path.
  const fs::path outside = l.RunDir() / "Setting" / "PTL_.." / "x";
  const std::vector<uint8_t> outside_bytes = DefinitionFile(kVer, kVer2, "Outside");
  // A valid definition placed where the raw name would point; it must be neither loaded nor
  // overwritten.
  WriteFile(outside, outside_bytes);
  const std::vector<uint8_t> body = GoodDownload("Net");
  l.bodies[std::string(kBase) + kFile] = body;

  l.Load();
  EXPECT_FALSE(l.Loaded("Outside"));
  EXPECT_TRUE(l.Loaded("Net"));
  EXPECT_NE(l.Log().find("[协议]服务器名称无效"), std::string::npos) << l.Log();
  // With no PTL.dll either, the fetched body is loaded and saved to PTL.dll.
  EXPECT_EQ(FileBytes(l.RunDir() / "PTL.dll"), body);
  EXPECT_EQ(FileBytes(outside), outside_bytes);
}

}  // namespace
}  // namespace protocol
