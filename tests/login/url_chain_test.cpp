/*
 * Tests RunUrlChain, which runs a script of steps separated by ";". Each step is an address,
 * optionally followed by "=>" and name=#pattern# items that pull values from the fetched page into
 * [name] references in later steps. WebFixture serves canned pages and records each request's
 * method, target, body and cookie, so the tests check both the returned text and what was sent. A
 * step whose page holds game fields returns that page's text; otherwise the result is the last
 * step's address as sent. Further cases cover step prefixes, charset directives, cookies, refused
 * connections, bounded regular-expression searches and values that reference each other.
 */
#include "login/url_chain.h"

#include <gtest/gtest.h>

#include <chrono>

#include "login/bounded_regex.h"
#include "web/web_fixture.h"

namespace login {
namespace {

using session::WebFixture;
using testing_support::WebAnswer;
using testing_support::WebRequestRecord;

// The first page's iframe src is captured as frameurl, and the second step is the bare reference
// [FrameUrl]. The letter case of a name does not matter, and the whole next address comes from the
// page.
TEST(RunUrlChain, ExtractedValueLeadsToTheGamePage) {
  WebFixture f;
  f.web.Serve("/entry?qu=7", "<html><iframe src=\"" + f.web.Url("/frame?k=1") + "\"></html>");
  f.web.Serve("/frame?k=1", "ip=1.2.3.4&port=8000&player_name=hero&server_uri=x");
  const std::string script = f.web.Url("/entry?qu=7") + "=>frameurl=#src=\"([^\"]+)\"#;[FrameUrl]";
  // The second page holds ip= and port= fields, so its text is returned instead of an address.
  EXPECT_EQ(RunUrlChain(script), "ip=1.2.3.4&port=8000&player_name=hero&server_uri=x");
  ASSERT_EQ(f.web.requests().size(), 2u);
  EXPECT_EQ(f.web.requests()[1].target, "/frame?k=1");
}

TEST(RunUrlChain, WithoutTheGamePageTheLastStepsTextIsTheResult) {
  WebFixture f;
  // "&amp;" can reach a step only in a page's value: a script's ";" splits it.
  f.web.Serve("/first", "go=/last?x=1&amp;y=2\n");
  f.web.Serve("/last", "no game here");
  EXPECT_EQ(RunUrlChain(f.web.Url("/first") + "=>g=#go=(\\S+)#;" + f.web.Url("") + "[g]"),
            f.web.Url("/last?x=1&y=2"));
  EXPECT_EQ(f.web.requests().back().target, "/last?x=1&y=2");
}

TEST(RunUrlChain, StepFormsChooseMethodAddressAndBody) {
  struct Case {
    const char* name;
    std::string step;  // "U" stands for the double's root without the final "/"
    bool force_post;
    std::string method;  // "" when nothing reaches the double
    std::string target;
    std::string body;
    std::string result;
  };
  // Worked trace of the first case: the lower-case "post:" prefix selects POST, the text after the
  // first "?" becomes the body "user=me&pw=1", and "%3f" in the path reaches the server as "?",
  // giving the target "/a?b". The returned text is the step without its prefix.
  const Case cases[] = {
      {"post with %3f in the path", "post:U/a%3fb?user=me&pw=1", false, "POST", "/a?b",
       "user=me&pw=1", "U/a%3fb?user=me&pw=1"},
      {"a further ? cuts the body", "post:U/p?x=1?y=2", false, "POST", "/p", "x=1", "U/p?x=1?y=2"},
      {"post without ? is a GET", "post:U/p", false, "GET", "/p", "", "U/p"},
      // The web client finds the host behind "http://" in the whole text.
      {"POST in capitals is no prefix", "POST:U/p?x=1", false, "GET", "/p?x=1", "", "POST:U/p?x=1"},
      {"get prefix", "get:U/g?a=1", false, "GET", "/g?a=1", "", "U/g?a=1"},
      {"plain address", "U/g?a=1", false, "GET", "/g?a=1", "", "U/g?a=1"},
      {"forced POST", "U/f?b=2", true, "POST", "/f", "b=2", "U/f?b=2"},
      {".com?user= fixed up", "U/x.COM?user=1", false, "GET", "/x.com/?user=1", "",
       "U/x.com/?user=1"},
      {".cn?user= fixed up", "U/x.cn?user=1", false, "GET", "/x.cn/?user=1", "", "U/x.cn/?user=1"},
      {"charset directive removed", "U/c[charset:gbk]?a=1", false, "GET", "/c?a=1", "", "U/c?a=1"},
  };
  for (const Case& c : cases) {
    WebFixture f;
    // Replaces each "U" followed by "/" with the server root, then jumps past the inserted text,
    // so no "U" inside the root is replaced again.
    const auto on = [&f](std::string text) {
      for (std::size_t at = text.find('U'); at != std::string::npos; at = text.find('U', at)) {
        if (at + 1 < text.size() && text[at + 1] == '/') {
          const std::string root = f.web.Url("");
          text.replace(at, 1, root);
          at += root.size();
        } else {
          ++at;
        }
      }
      return text;
    };
    // Every path the table can reach is served, so a request never fails for lack of a page and
    // only the step's parsing differs between cases.
    for (const char* path : {"/a", "/p", "/g", "/f", "/x.com/", "/x.cn/", "/c"}) {
      f.web.Serve(path, "page");
    }
    // None of these pages is a game page, so the result is the step as rewritten: prefix removed,
    // ".COM" lowered with "/" inserted before "?", and the charset directive dropped.
    EXPECT_EQ(RunUrlChain(on(c.step), c.force_post), on(c.result)) << c.name;
    if (c.method.empty()) {
      EXPECT_TRUE(f.web.requests().empty()) << c.name;
      continue;
    }
    ASSERT_EQ(f.web.requests().size(), 1u) << c.name;
    const WebRequestRecord& r = f.web.requests()[0];
    EXPECT_EQ(r.method, c.method) << c.name;
    EXPECT_EQ(r.target, c.target) << c.name;
    EXPECT_EQ(r.body, c.body) << c.name;
  }
}

// All items are filled from the capture groups of a single search, handed out in item order. An
// extra group in one pattern therefore takes the next item's value, and an item without "=#" takes
// the group that follows. A failed or uncompilable search still defines every item, but empty,
// while a reference with no item stays literal, as "[b]" does in the single-item cases.
TEST(RunUrlChain, ItemsTakeTheGroupsOfOneSearch) {
  struct Case {
    const char* name;
    std::string page;
    std::string items;
    std::string next_query;  // what the next step's "?a=[a]&b=[b]" became
  };
  const Case cases[] = {
      {"in item order", "..x1..y2..", "a=#(x\\d)#&b=#(y\\d)#", "a=x1&b=y2"},
      {"leftmost match", "x1 y2 x3 y4", "a=#(x\\d)#&b=#(y\\d)#", "a=x1&b=y2"},
      {"no letter case", "TOKEN=abc", "a=#token=(\\w+)#&b=##", "a=abc&b="},
      {"dot crosses line breaks", "s\nt", "a=#(s.t)#", "a=s%0At&b=[b]"},
      {"a second group shifts the next item", "xy", "a=#(x)(z)?#&b=#(y)#", "a=x&b="},
      {"an item without =# has no pattern", "y", "a&b=#(y)#", "a=y&b="},
      {"nothing found gives empty values", "nothing", "a=#(q+)#&b=#(r)#", "a=&b="},
      {"a pattern that does not compile", "x", "a=#(x#&b=#[#", "a=&b="},
      {"# inside a pattern is dropped", "ab", "a=#(a#b)#", "a=ab&b=[b]"},
  };
  for (const Case& c : cases) {
    WebFixture f;
    f.web.Serve("/one", c.page);
    f.web.Serve("/two", "done");
    // The second step carries both references, so its query shows what each item received.
    RunUrlChain(f.web.Url("/one") + "=>" + c.items + ";" + f.web.Url("/two?a=[a]&b=[b]"));
    ASSERT_EQ(f.web.requests().size(), 2u) << c.name;
    // Only the query is compared; a captured newline reaches the server as %0A.
    const std::string target = f.web.requests()[1].target;
    // The double sees the query as sent; decode only what QUrl had to escape.
    EXPECT_EQ(target.substr(target.find('?') + 1), c.next_query) << c.name;
  }
}

// The second step's item v does not overwrite the value the first step set. A new RunUrlChain call
// starts with no variables, so [v] goes out as written.
TEST(RunUrlChain, TheFirstValueOfANameWinsAndVariablesDoNotCrossRuns) {
  WebFixture f;
  f.web.Serve("/one", "v=first");
  f.web.Serve("/two", "v=second");
  f.web.Serve("/three", "done");
  RunUrlChain(f.web.Url("/one") + "=>v=#v=(\\w+)#;" + f.web.Url("/two") + "=>v=#v=(\\w+)#;" +
              f.web.Url("/three?v=[v]"));
  ASSERT_EQ(f.web.requests().size(), 3u);
  EXPECT_EQ(f.web.requests()[2].target, "/three?v=first");

  RunUrlChain(f.web.Url("/three?v=[v]"));
  EXPECT_EQ(f.web.requests().back().target, "/three?v=[v]");
}

// The page holds raw GBK bytes. With a recognised directive the captured value is decoded as GBK
// and sent as the character's UTF-8 escapes; with a directive naming GBK in capitals, or no
// directive at all, the bytes are decoded as UTF-8 and the value starts with %EF%BF%BD instead.
TEST(RunUrlChain, CharsetGbkKeepsTheBytesAsGbk) {
  struct Case {
    const char* name;
    std::string directive;
    std::string value;
  };
  const Case cases[] = {
      {"gbk", "[charset:gbk]", "%E4%B8%AD"},
      {"gb2312", "[CHARSET:gb2312]", "%E4%B8%AD"},  // found only in lower case, removed in any
      {"GBK in capitals decodes as UTF-8", "[charset:GBK]", "%EF%BF%BD"},
      {"no directive", "", "%EF%BF%BD"},
  };
  for (const Case& c : cases) {
    WebFixture f;
    // "name=中 " in GBK bytes.
    f.web.Serve("/gbk", "name=\xD6\xD0 ");
    f.web.Serve("/next", "done");
    RunUrlChain(f.web.Url("/gbk") + c.directive + "=>n=#name=(\\S+)#;" + f.web.Url("/next?n=[n]"));
    ASSERT_EQ(f.web.requests().size(), 2u) << c.name;
    if (c.directive == "[CHARSET:gb2312]") {
      // Not recognised: the directive is an unknown reference in the first address.
      EXPECT_NE(f.web.requests()[0].target, "/gbk") << c.name;
      continue;
    }
    EXPECT_EQ(f.web.requests()[0].target, "/gbk") << c.name;
    EXPECT_EQ(f.web.requests()[1].target.substr(0, 8), "/next?n=") << c.name;
    // Only the first escape is compared, so the test does not depend on how many escapes the two
    // bytes make when decoded as UTF-8.
    EXPECT_EQ(f.web.requests()[1].target.substr(8, c.value.size()), c.value) << c.name;
  }
}

// Splitting rules, traced: "U/a;" is one step, because the empty piece after a final ";" is
// ignored. "U/a;;U/b" has an empty middle step that sends nothing. In "U/a;;" the last step is
// empty, so the result is empty even though /a was fetched.
TEST(RunUrlChain, StepsAreSplitAtSemicolons) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> targets;
    std::string result;
  };
  const Case cases[] = {
      {"empty script", "", {}, ""},
      {"a final ; adds no step", "U/a;", {"/a"}, "U/a"},
      {"two ; in a row make an empty step", "U/a;;U/b", {"/a", "/b"}, "U/b"},
      {"an empty last step", "U/a;;", {"/a"}, ""},
  };
  for (const Case& c : cases) {
    WebFixture f;
    f.web.Serve("/a", "page a");
    f.web.Serve("/b", "page b");
    std::string script = c.script;
    std::string result = c.result;
    const std::string root = f.web.Url("");
    for (std::string* text : {&script, &result}) {
      // Replaces the "U" of each "U/" with the root, in both the script and the expected result.
      for (std::size_t at = text->find("U/"); at != std::string::npos; at = text->find("U/", at)) {
        text->replace(at, 1, root);
      }
    }
    EXPECT_EQ(RunUrlChain(script), result) << c.name;
    std::vector<std::string> targets;
    for (const WebRequestRecord& r : f.web.requests()) targets.push_back(r.target);
    EXPECT_EQ(targets, c.targets) << c.name;
  }
}

// The login step sends its query as the POST body and receives a session cookie; the game step
// answers with a game page only when that cookie comes back. The out parameter starts as "stale"
// and ends holding only last=1, the cookie set by the final response.
TEST(RunUrlChain, TheLoginCookieReachesTheLaterSteps) {
  WebFixture f;
  f.web.On("/login", [](const WebRequestRecord& r) {
    if (r.body != "user=me&pass=pw") return WebAnswer{200, {}, "bad"};
    return WebAnswer{200, {{"Set-Cookie", "sid=s3cret; Path=/"}}, "ok"};
  });
  f.web.On("/game", [](const WebRequestRecord& r) {
    if (r.Cookie().find("sid=s3cret") == std::string::npos) return WebAnswer{200, {}, "login"};
    return WebAnswer{200, {{"Set-Cookie", "last=1; Path=/"}}, "ip=h&player_name=p"};
  });
  std::string cookies = "stale";
  EXPECT_EQ(RunUrlChain("post:" + f.web.Url("/login?user=me&pass=pw") + ";" + f.web.Url("/game"),
                        false, &cookies),
            "ip=h&player_name=p");
  EXPECT_EQ(cookies, "last=1");
}

TEST(RunUrlChain, AFailedRequestGivesEmptyValuesAndTheChainGoesOn) {
  WebFixture f;
  f.web.Serve("/next", "done");
  // Nothing listens on port 1: the connection is refused.
  const std::string missing = "http://127.0.0.1:1/missing";
  // The refused connection counts as a page without matches: a is empty, the next step is still
  // requested, and its address is the result because "done" holds no game fields.
  EXPECT_EQ(RunUrlChain(missing + "=>a=#(.+)#;" + f.web.Url("/next?a=[a]")), f.web.Url("/next?a="));
}

// Each pattern backtracks heavily over a page of "a" with no "c". The search is bounded, so the
// step ends within the 30-second limit and item a is treated as not found.
TEST(RunUrlChain, ABacktrackingPatternOnAHostilePageEndsWithEmptyValues) {
  struct Case {
    const char* name;
    std::string pattern;
    std::size_t page_bytes;
  };
  std::string long_pattern;
  // 200 lazy alternations in a row.
  for (int i = 0; i < 200; ++i) long_pattern += "(?:a|b)*?";
  const Case cases[] = {
      {"nested repeats", "((a|aa)*)*c", 40000},
      // Beyond what the regular-expression library bounds by itself (hours of work).
      {"a long pattern of lazy repeats", "(" + long_pattern + ")c", 200000},
  };
  for (const Case& c : cases) {
    WebFixture f;
    f.web.Serve("/slow", std::string(c.page_bytes, 'a'));
    f.web.Serve("/next", "done");
    const auto start = std::chrono::steady_clock::now();
    RunUrlChain(f.web.Url("/slow") + "=>a=#" + c.pattern + "#;" + f.web.Url("/next?a=[a]"));
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    EXPECT_LT(spent.count(), 30.0) << c.name;
    ASSERT_EQ(f.web.requests().size(), 2u) << c.name;
    EXPECT_EQ(f.web.requests()[1].target, "/next?a=") << c.name;
  }
}

// The page gives a 2,000 copies of "[b]" and gives b 2,000 "b" characters, and the final step is
// [a]. The [b] references inside a's value are not filled, so the result is the 6,000 characters
// of literal references.
TEST(RunUrlChain, ValuesThatNameEachOtherCannotGrowAStepWithoutBound) {
  WebFixture f;
  std::string refs;
  for (int i = 0; i < 2000; ++i) refs += "[b]";
  f.web.Serve("/grow", "A=" + refs + "|B=" + std::string(2000, 'b') + "|");
  // [a] becomes 2,000 references to [b]; filling them would make 4 MB of text.
  const std::string result = RunUrlChain(f.web.Url("/grow") + "=>a=#A=([^|]*)#&b=#B=([^|]*)#;[a]");
  EXPECT_EQ(result, refs);
}

// With no fourth argument, the match after 5,000 filler bytes is found. A budget of 1000 ends the
// search first and gives nullopt, the same result as a pattern that does not compile.
TEST(SearchGroups, TheStepBudgetEndsALongSearch) {
  const std::string page = std::string(5000, 'x') + "key=v";
  EXPECT_EQ(SearchGroups(page, "key=(\\w)", 1), std::vector<std::string>{"v"});
  EXPECT_EQ(SearchGroups(page, "key=(\\w)", 1, 1000), std::nullopt);
  EXPECT_EQ(SearchGroups(page, "(", 1), std::nullopt);
}

}  // namespace
}  // namespace login
