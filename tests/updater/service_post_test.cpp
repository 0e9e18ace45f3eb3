#include "updater/service_post.h"

#include <gtest/gtest.h>

#include "web/web_fixture.h"

namespace updater {
namespace {

struct PostCase {
  const char* name;
  // Answers of /a (the primary and first fallback), /b, /c, /d; an absent one is a 404.
  std::vector<std::pair<std::string, std::string>> answers;
  std::vector<std::string> fallbacks;  // paths of the four fallbacks
  std::vector<std::string> posted;     // paths, in order
  std::string reply;
};

TEST(PostToService, TriesFallbacksUntilTheSentinelOrAMysqlMessage) {
  const PostCase cases[] = {
      {"the primary answers", {{"/a", "AB<s>CD<s>"}}, {"/a", "/b", "/c", "/d"}, {"/a"}, "ABCD"},
      {"first fallback is the primary: skipped",
       {{"/a", "nothing"}, {"/b", "no"}, {"/c", "X<s>"}},
       {"/a", "/b", "/c", "/d"},
       {"/a", "/b", "/c"},
       "X"},
      {"mysql in any case ends the attempts",
       {{"/a", ""}, {"/b", "Warning: mysql_connect"}, {"/c", "X<s>"}},
       {"/a", "/b", "/c", "/d"},
       {"/a", "/b"},
       "Warning: mysql_connect"},
      {"every fallback is the primary", {{"/a", "none"}}, {"/a", "/a", "/a", "/a"}, {"/a"}, "none"},
      {"nobody answers with the sentinel: the last reply",
       {{"/a", "1"}, {"/b", "2"}, {"/c", "3"}, {"/d", "4"}},
       {"/a", "/b", "/c", "/d"},
       {"/a", "/b", "/c", "/d"},
       "4"},
      {"an unset fallback is skipped",
       {{"/a", "1"}, {"/c", "3"}},
       {"/a", "", "/c", ""},
       {"/a", "/c"},
       "3"},
  };
  for (const PostCase& c : cases) {
    session::WebFixture f;
    for (const auto& [path, body] : c.answers) f.web.Serve(path, body);
    ServiceSettings settings;
    for (size_t i = 0; i < 4; ++i) {
      settings.fallbacks[i] = c.fallbacks[i].empty() ? "" : f.web.Url(c.fallbacks[i]);
    }
    settings.primary = settings.fallbacks[0];
    settings.sentinel = "<s>";
    EXPECT_EQ(PostToService("PAY+LOAD=", settings), c.reply) << c.name;
    std::vector<std::string> posted;
    for (const auto& request : f.web.requests()) {
      posted.push_back(request.Path());
      EXPECT_EQ(request.method, "POST") << c.name;
      EXPECT_EQ(request.body, "v=1.1&content=PAY+LOAD=") << c.name;
    }
    EXPECT_EQ(posted, c.posted) << c.name;
  }
}

TEST(PostToService, AnOversizedReplyCountsAsNone) {
  session::WebFixture f;
  f.web.Serve("/a", std::string(kServiceReplyLimit + 10, 'A') + "<s>");
  ServiceSettings settings;
  settings.primary = settings.fallbacks[0] = f.web.Url("/a");
  settings.sentinel = "<s>";
  EXPECT_EQ(PostToService("x", settings), "");
}

}  // namespace
}  // namespace updater
