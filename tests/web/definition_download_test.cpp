/*
 * Tests the download of protocol definition files through the program's fetcher. DownloadFixture
 * points the two download bases at paths on a web double and installs the download. Load then asks
 * the protocol loader for 2016010101 and 70, which fetches the definition file from the first base
 * and, when needed, from the second. The helpers build definition documents as JSON text and
 * compress them with zlib so their byte size can be chosen, since size decides whether a download
 * is accepted. Each case checks the requests made, the log lines, whether the definition loaded
 * and what was saved as PTL.dll.
 */
#include "web/definition_download.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>

#include "link/definition_loader.h"
#include "link/route_recorder.h"
#include "protocol/json_value.h"
#include "protocol/protocol_lookup.h"
#include "web/web_fixture.h"

namespace session {
namespace {

using protocol::JsonSetMember;
using protocol::JsonValue;
using testing_support::WebAnswer;
namespace fs = std::filesystem;

constexpr const char* kVer = "2016010101";
constexpr const char* kVer2 = "70";
// The path under each base, built from ver2 and ver.
constexpr const char* kFile = "protocols/R70_2016010101.txt";

JsonValue Object() {
  JsonValue v;
  protocol::JsonNew(v);
  return v;
}

// A definition document. `marker` is a module only this document has (id 5);
// `constants` pseudo-random constant names make the text hard to compress, and a
// constant whose name is `pad_length` long fine-tunes its size.
std::string DocumentText(const std::string& ver, const std::string& ver2, const std::string& marker,
                         int constants, size_t pad_length = 0) {
  // The marker module is listed both from id 5 to name and from name to id, so a loaded document
  // can be recognised by ModuleId returning 5.
  JsonValue doc = Object();
  JsonSetMember(doc, "ver", std::string_view(ver));
  JsonSetMember(doc, "ver2", std::string_view(ver2));
  JsonValue mod = Object();
  JsonSetMember(mod, "5", std::string_view(marker));
  JsonSetMember(mod, marker, 5);
  JsonSetMember(doc, "Mod", mod);
  JsonValue actions = Object();
  JsonSetMember(actions, "1", std::string_view("Check"));
  JsonSetMember(actions, "Check", 1);
  JsonValue fun = Object();
  JsonSetMember(fun, marker, actions);
  JsonSetMember(doc, "Fun", fun);
  JsonValue enums = Object();
  JsonSetMember(enums, marker + ".STATE_OK", 1);
  JsonSetMember(doc, "Enum", enums);
  JsonValue cnum = Object();
  uint32_t seed = 2016;
  for (int i = 0; i < constants; ++i) {
    std::string name = marker + ".";
    for (int k = 0; k < 20; ++k) {
      // A linear congruential step picks each name character from the 37 below; the fixed seed
      // makes the text the same on every run.
      seed = seed * 1103515245u + 12345u;
      name += "ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789"[(seed >> 16) % 37];
    }
    JsonSetMember(cnum, name, i);
  }
  // The length of the pad name moves the document's size without changing anything else.
  if (pad_length > 0) JsonSetMember(cnum, std::string(pad_length, 'P'), 0);
  JsonSetMember(doc, "Cnum", cnum);
  JsonValue ptl = Object();
  JsonValue message = Object();
  JsonSetMember(message, "S", Object());
  JsonValue answer = Object();
  JsonSetMember(answer, "state", std::string_view("Int"));
  JsonSetMember(message, "R", answer);
  JsonSetMember(ptl, marker + ".Check", message);
  JsonSetMember(doc, "PTL", ptl);
  return protocol::JsonToText(doc);
}

std::string Compress(const std::string& text, int level) {
  // compressBound leaves room for the worst case, and the buffer is then cut to the size compress2
  // wrote.
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                      reinterpret_cast<const Bytef*>(text.data()), text.size(), level),
            Z_OK);
  out.resize(size);
  return out;
}

// A download of well over 10,000 bytes.
std::string Definition(const std::string& ver, const std::string& ver2, const std::string& marker) {
  // 1200 pseudo-random names resist compression, so even the best level leaves over 12,000 bytes.
  std::string body = Compress(DocumentText(ver, ver2, marker, 1200), Z_BEST_COMPRESSION);
  EXPECT_GT(body.size(), 12000u);
  return body;
}

// A download of exactly `size` bytes: stored without compression, so the
// pad constant sets its length byte for byte.
std::string DefinitionOfSize(const std::string& ver, const std::string& ver2,
                             const std::string& marker, size_t size) {
  // Level 0 stores the text, so each extra pad character adds exactly one byte. Worked: if a
  // one-character pad gives a base of 9,400 bytes, a 10,000-byte target takes a pad of 1 + 10000 -
  // 9400 = 601 characters. The target must not be below the base.
  const size_t base = Compress(DocumentText(ver, ver2, marker, 100, 1), 0).size();
  std::string body = Compress(DocumentText(ver, ver2, marker, 100, 1 + size - base), 0);
  EXPECT_EQ(body.size(), size);
  return body;
}

std::string ReadFile(const fs::path& path) { return testing_support::ReadWholeFile(path); }

// The program with its download installed, the two bases on the web double.
struct DownloadFixture : WebFixture {
  DownloadFixture() {
    // Both bases lie on this fixture's double, so every fetch shows up in web.requests().
    t.context().data_tables.db_base = web.Url("/one/");
    t.context().data_tables.db_base2 = web.Url("/two/");
    InstallDefinitionDownload();
  }
  // The fetcher is cleared so no later load reaches this fixture's double after it is gone.
  ~DownloadFixture() { protocol::SetDefinitionFetcher(nullptr); }

  void Load() { protocol::LoadProtocolDefinition(*t.context().session, kVer, kVer2); }
  bool Loaded(const std::string& marker) {
    // Only a document carrying this marker defines module id 5.
    return protocol::ModuleId(t.context().definitions, marker) == 5;
  }
  std::vector<std::string> Lines() { return testing_support::LogLines(t.ui); }
};

TEST(DefinitionDownload, DownloadIsCheckedThenSaved) {
  const std::string kStart = "[协议]获取新协议R70-2016010101";
  const std::string kOk = "[协议]获取的协议版本OK！";
  const std::string kNone = "[协议]获取协议失败！网络异常或协议未更新";
  struct Case {
    const char* name;
    std::optional<std::string> first;  // nothing: the path is not served (404 page)
    std::optional<std::string> second;
    std::vector<std::string> paths;
    std::string last_line;
    bool from_second;
    bool loaded;
  };
  const std::string good = Definition(kVer, kVer2, "Net");
  // Worked: a body of 9,999 bytes is refused and the second base is tried, while 10,000 bytes
  // passes the size check. A body of that size with wrong versions, or one that cannot be parsed,
  // ends the attempt with its own log line, and the second base is never asked.
  const Case cases[] = {
      {"first base", good, {}, {"/one/"}, kOk, false, true},
      {"first 9,999 bytes, second exactly 10,000",
       DefinitionOfSize(kVer, kVer2, "Net", 9999),
       DefinitionOfSize(kVer, kVer2, "Net", 10000),
       {"/one/", "/two/"},
       kOk,
       true,
       true},
      {"first missing", {}, good, {"/one/", "/two/"}, kOk, true, true},
      {"both short",
       DefinitionOfSize(kVer, kVer2, "Net", 9999),
       DefinitionOfSize(kVer, kVer2, "Net", 9999),
       {"/one/", "/two/"},
       kNone,
       false,
       false},
      {"neither served", {}, {}, {"/one/", "/two/"}, kNone, false, false},
      {"10,000 bytes of other versions",
       DefinitionOfSize(kVer, "71", "Net", 10000),
       good,
       {"/one/"},
       "[协议]获取的协议版本不正确，无法正常游戏！",
       false,
       false},
      {"not a definition",
       std::string(12000, 'x'),
       good,
       {"/one/"},
       "[协议]获取的协议文件无法解析，无法正常游戏！",
       false,
       false},
  };
  for (const Case& c : cases) {
    DownloadFixture f;
    if (c.first) f.web.Serve(std::string("/one/") + kFile, *c.first);
    if (c.second) f.web.Serve(std::string("/two/") + kFile, *c.second);
    f.Load();

    std::vector<std::string> paths;
    for (const auto& r : f.web.requests()) {
      EXPECT_EQ(r.method, "GET") << c.name;
      EXPECT_EQ(r.body, "") << c.name;
      // Each request path is the 5-character base path followed by the file path, so its first
      // five characters tell which base was asked.
      EXPECT_EQ(r.Path(), r.Path().substr(0, 5) + kFile) << c.name;
      paths.push_back(r.Path().substr(0, 5));
    }
    EXPECT_EQ(paths, c.paths) << c.name;
    EXPECT_EQ(f.Lines(), (std::vector<std::string>{kStart, c.last_line})) << c.name;
    EXPECT_EQ(f.Loaded("Net"), c.loaded) << c.name;
    const fs::path saved = f.t.RunDir() / "PTL.dll";
    if (c.loaded) {
      // The saved file holds the downloaded bytes as served, still compressed.
      EXPECT_EQ(ReadFile(saved), c.from_second ? *c.second : *c.first) << c.name;
      EXPECT_EQ(f.t.context().definitions.ver, kVer) << c.name;
      EXPECT_EQ(f.t.context().definitions.ver2, kVer2) << c.name;
    } else {
      // A refused download leaves no PTL.dll and no loaded versions.
      EXPECT_FALSE(fs::exists(saved)) << c.name;
      EXPECT_EQ(f.t.context().definitions.ver, "") << c.name;
    }
  }
}

TEST(DefinitionDownload, SilentFirstBaseCostsTenSeconds) {
  DownloadFixture f;
  const std::string good = Definition(kVer, kVer2, "Net");
  // /one/ never answers, so the wait for it is the timeout.
  f.web.NeverAnswer(std::string("/one/") + kFile);
  f.web.Serve(std::string("/two/") + kFile, good);
  const int64_t start = f.Now();
  f.Load();
  const int64_t waited = f.Now() - start;
  // Ten seconds for the silent base (not the default 90), then the second base.
  EXPECT_GE(waited, 10000);
  EXPECT_LT(waited, 20000);
  EXPECT_TRUE(f.Loaded("Net"));
  EXPECT_EQ(ReadFile(f.t.RunDir() / "PTL.dll"), good);
}

}  // namespace
}  // namespace session
