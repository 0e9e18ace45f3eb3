/*
 * Checks how PostToService sends a payload to the update service. Each request is a POST whose
 * body is "v=1.1&content=" followed by the payload, sent first to the primary address and then to
 * the fallbacks in order. The table-driven cases serve answers from a local web double, run the
 * post, and compare both the reply and the list of paths the double saw. One test covers the rule
 * with a sentinel, where a reply holding the sentinel or the text mysql in any case ends the
 * attempts. Another covers the rule without one, where only a 2xx reply that deciphers with the
 * key and alphabet, or a service error code, ends them. A third covers the reply size limit.
 */
#include "updater/service_post.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/fake_update_service.h"
#include "web/web_fixture.h"

namespace updater {
namespace {

// One table row: what the double serves, the four fallback paths, the paths expected to be posted
// in order, and the value PostToService should return.
struct PostCase {
  const char* name;
  // Answers of /a (the primary and first fallback), /b, /c, /d; an absent one is a 404.
  std::vector<std::pair<std::string, std::string>> answers;
  std::vector<std::string> fallbacks;  // paths of the four fallbacks
  std::vector<std::string> posted;     // paths, in order
  std::string reply;
};

TEST(PostToService, TriesFallbacksUntilTheSentinelOrAMysqlMessage) {
  // Worked: in the first row /a answers "AB<s>CD<s>", which holds the sentinel, so only /a is
  // posted and every "<s>" is stripped, giving "ABCD". In the fifth row no answer holds the
  // sentinel, so all four addresses are posted and the fourth reply "4" comes back.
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
      // An empty path stays an empty address, which PostToService skips; every other path becomes
      // a URL on this case's double.
      settings.fallbacks[i] = c.fallbacks[i].empty() ? "" : f.web.Url(c.fallbacks[i]);
    }
    // The primary is the first fallback, so that address is posted only once; with all four set to
    // /a, a single request is made.
    settings.primary = settings.fallbacks[0];
    settings.sentinel = "<s>";
    EXPECT_EQ(PostToService("PAY+LOAD=", settings), c.reply) << c.name;
    std::vector<std::string> posted;
    for (const auto& request : f.web.requests()) {
      posted.push_back(request.Path());
      EXPECT_EQ(request.method, "POST") << c.name;
      // Every attempt carries the same form body, whichever address it goes to.
      EXPECT_EQ(request.body, "v=1.1&content=PAY+LOAD=") << c.name;
    }
    EXPECT_EQ(posted, c.posted) << c.name;
  }
}

TEST(PostToService, WithoutASentinelOnlyAReadable2xxReplyEndsTheAttempts) {
  // This text is only a marker: each row that uses it has the real enciphered reply swapped in
  // before serving.
  const std::string answer = "<the service's answer>";
  struct Case {
    const char* name;
    // Answers of /a (the primary), /b, /c, /d; an absent one is a 404. `answer` stands for a
    // reply enciphered with the deployment's key and alphabet.
    std::vector<std::pair<std::string, testing_support::WebAnswer>> answers;
    bool primary_dead;
    std::vector<std::string> posted;  // paths, in order
    std::string reply;
  };
  const testing_support::WebAnswer error_page{500, {}, "<html><title>Error</title></html>"};
  // Worked: in "a 2xx body that does not decode", /a sends "hello", which fails to decipher, and
  // /b is not served, so it gives a 404. The enciphered reply from /c then ends the attempts after
  // three posts.
  const Case cases[] = {
      {"the primary answers",
       {{"/a", {200, {}, answer}}, {"/b", {200, {}, answer}}},
       false,
       {"/a"},
       answer},
      {"an error page of the primary",
       {{"/a", error_page}, {"/b", {200, {}, answer}}},
       false,
       {"/a", "/b"},
       answer},
      {"a readable body with an error status",
       {{"/a", {503, {}, answer}}, {"/b", {200, {}, answer}}},
       false,
       {"/a", "/b"},
       answer},
      {"a 2xx body that does not decode",
       {{"/a", {200, {}, "hello"}}, {"/c", {200, {}, answer}}},
       false,
       {"/a", "/b", "/c"},
       answer},
      {"the service's error code counts",
       {{"/b", {200, {}, "err:code:7"}}},
       false,
       {"/a", "/b"},
       "err:code:7"},
      {"a dead primary", {{"/b", {200, {}, answer}}}, true, {"/b"}, answer},
      {"nobody answers: the last reply",
       {{"/a", error_page}, {"/b", {200, {}, "junk"}}, {"/d", {502, {}, "bad gateway"}}},
       false,
       {"/a", "/b", "/c", "/d"},
       "bad gateway"},
  };
  for (const Case& c : cases) {
    session::WebFixture f;
    testing_support::UpdateServiceKeys keys;
    // With the sentinel cleared, the post follows the rule without a sentinel, and readability
    // decides when to stop.
    keys.sentinel.clear();
    testing_support::FakeUpdateService cipher(f.web, "/unused", keys);
    const std::string enciphered = cipher.EncipherReply({{"msg", "公告"}});
    for (auto [path, reply] : c.answers) {
      if (reply.body == answer) reply.body = enciphered;
      f.web.Serve(path, reply);
    }
    // A server is started only to take an address from it and is destroyed before posting, so
    // nothing listens there and no request reaches the double.
    std::optional<testing_support::FakeWebServer> gone(std::in_place);
    ServiceSettings settings;
    settings.fallbacks = {f.web.Url("/a"), f.web.Url("/b"), f.web.Url("/c"), f.web.Url("/d")};
    if (c.primary_dead) settings.fallbacks[0] = gone->Url("/a");
    gone.reset();
    settings.primary = settings.fallbacks[0];
    settings.key = keys.key;
    settings.alphabet = keys.alphabet;
    // The expected value is the enciphered text itself, because PostToService returns the reply
    // without deciphering it.
    EXPECT_EQ(PostToService("PAY+LOAD=", settings), c.reply == answer ? enciphered : c.reply)
        << c.name;
    std::vector<std::string> posted;
    for (const auto& request : f.web.requests()) posted.push_back(request.Path());
    EXPECT_EQ(posted, c.posted) << c.name;
  }
}

TEST(PostToService, AnOversizedReplyCountsAsNone) {
  session::WebFixture f;
  // The body holds the sentinel, yet at ten bytes over kServiceReplyLimit it counts as no reply,
  // and an empty string comes back.
  f.web.Serve("/a", std::string(kServiceReplyLimit + 10, 'A') + "<s>");
  ServiceSettings settings;
  settings.primary = settings.fallbacks[0] = f.web.Url("/a");
  settings.sentinel = "<s>";
  EXPECT_EQ(PostToService("x", settings), "");
}

}  // namespace
}  // namespace updater
