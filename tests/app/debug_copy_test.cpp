/*
 * Tests the masking used for debug copies: MaskedJsonText hides login tickets, hashes and cookies
 * in JSON at any depth, and MaskedLogText hides the game's cookie values in plain log lines.
 */
#include "app/debug_copy.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

TEST(DebugCopy, LoginTicketsAndCookiesAreMaskedAtAnyDepth) {
  struct Case {
    const char* name;
    std::string json;
    std::string masked;
  };
  // Key matching covers letter case and underscored forms such as HASH_CODE, yet a longer key such
  // as hashes is left; a secret that is an object or array becomes the text ***, and input that is
  // not JSON is replaced whole by ***.
  const Case cases[] = {
      {"the cross login", R"({"info":"票据","time":"1700000200","hash":"h\"1"})",
       R"({"info":"***","time":"1700000200","hash":"***"})"},
      {"the game login", R"({"unixtime":1700000000,"hashcode":"abc123","username":"hero"})",
       R"({"unixtime":1700000000,"hashcode":"***","username":"hero"})"},
      {"letter case and nesting",
       R"({"list":[{"HASH_CODE":"x","Set_Cookie":"_viz_auth_code_=1","n":9007199254740993}]})",
       R"({"list":[{"HASH_CODE":"***","Set_Cookie":"***","n":9007199254740993}]})"},
      {"a secret that is no text", R"({"info":{"a":1},"hash":[1,2]})",
       R"({"info":"***","hash":"***"})"},
      {"nothing secret", R"({"enemy_index":1,"hashes":2})", R"({"enemy_index":1,"hashes":2})"},
      {"no JSON at all", "{'hash':'x'", "***"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MaskedJsonText(c.json), c.masked);
  }
}

TEST(DebugCopy, TheGamesCookieValuesAreMaskedInLogLines) {
  struct Case {
    std::string line;
    std::string masked;
  };
  // Each value is masked up to the ; or & that ends it; a prefix with no = and a name with an
  // empty value are left as they are.
  const Case cases[] = {
      {"_viz_auth_keep_=1; _viz_auth_user_=10086; _viz_auth_code_=c0de;",
       "_viz_auth_keep_=***; _viz_auth_user_=***; _viz_auth_code_=***;"},
      {"Cookie: _VIZ_AUTH_TIME_=1700000000&x=1", "Cookie: _VIZ_AUTH_TIME_=***&x=1"},
      {"[系统]_viz_auth_ 没有值", "[系统]_viz_auth_ 没有值"},
      {"[守护圣地]进入圣地", "[守护圣地]进入圣地"},
      {"_viz_auth_code_=", "_viz_auth_code_="},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskedLogText(c.line), c.masked) << c.line;
}

}  // namespace
}  // namespace app
