/*
 * Tests three login-script helpers: HTTP encoding of text, in which a GBK character is written as
 * the percent escapes of its UTF-8 bytes; the MD5 of a string's GBK bytes; and the expansion of
 * bracketed account variables in a script. ExpandFixture pins the clock, builds an account whose
 * listed zone differs from its zone id, and points the serverlist path into the run directory
 * without creating the file. Each expansion test then writes or leaves out that file, which
 * decides whether [qu:list] resolves. The failure case checks the empty result, the logged error,
 * and that the password stays out of the log.
 */
#include "login/script_variables.h"

#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "support/test_program.h"

namespace login {
namespace {

// Each case carries its own name so a failing comparison reports which rule broke. Punctuation,
// TAB, LF and CR are escaped; letters, digits, the blank and other control bytes pass through
// unchanged.
TEST(HttpEncodeText, EncodesPunctuationAndGbkCharacters) {
  struct Case {
    const char* name;
    std::string text;
    std::string encoded;
  };
  const Case cases[] = {
      {"letters, digits and the blank stay", "Ab 9z", "Ab 9z"},
      {"the full stop", "a .", "a %2E"},
      {"TAB, LF and CR take two hex digits", "\t\n\r", "%09%0A%0D"},
      {"other control bytes stay", std::string("\x01\x1f", 2), std::string("\x01\x1f", 2)},
      {"every punctuation range", "!/:@[`{~", "%21%2F%3A%40%5B%60%7B%7E"},
      {"ampersand and per-cent", "a&b%", "a%26b%25"},
      {"a GBK character becomes its UTF-8 bytes", "中", "%E4%B8%AD"},
      {"mixed", "u s&中1", "u s%26%E4%B8%AD1"},
      {"empty", "", ""},
  };
  // Worked trace of the "mixed" case: "u" and the blank stay, "&" becomes %26, the GBK character
  // becomes its three UTF-8 escapes, and "1" stays.
  for (const Case& c : cases) EXPECT_EQ(HttpEncodeText(c.text), c.encoded) << c.name;
}

// HttpEncodeGbkBytes takes raw GBK bytes, so a lead byte at the very end is handled by itself
// instead of being paired with whatever follows the string.
TEST(HttpEncodeText, ALoneLeadByteAtTheEndConvertsAlone) {
  // GBK bytes of "a" then half of a character: nothing is read past the end.
  EXPECT_EQ(HttpEncodeGbkBytes("a\xD6"), "a%EF%BF%BD");
  // A whole character followed by a lone lead byte: the pair converts normally, and only the
  // trailing byte turns into the %EF%BF%BD escape.
  EXPECT_EQ(HttpEncodeGbkBytes("\xD6\xD0\xD6"), "%E4%B8%AD%EF%BF%BD");
}

// The first two values are the standard MD5 digests of "" and "abc", so for ASCII text the GBK
// bytes are the plain bytes.
TEST(GbkMd5Hex, HashesTheGbkBytes) {
  EXPECT_EQ(GbkMd5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(GbkMd5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // Not the UTF-8 bytes: the portals hash what the Windows program sent.
  EXPECT_EQ(GbkMd5Hex("密码"), "d2293e30f0c964c5f6242486aa8a483c");
}

// Setup shared by the expansion tests. The stored zone and zone_id differ, so every result shows
// which one was sent. The account text holds a blank, "&", a GBK character and a literal [qu],
// which exercises both the encoding and the replacement of references nested inside values.
struct ExpandFixture {
  ExpandFixture() {
    // With the clock at 1'700'000'123'456 ms, [now] gives 1700000123456 and [NOW10] drops the last
    // three digits, giving 1700000123.
    t.clock.SetUnixMilliseconds(1'700'000'123'456);
    session.account.portal = "PortalA";
    // A hand-edited Account.ini line: the listed zone is shown only, the zone is sent.
    session.account.zone = "1";
    session.account.zone_id = "7";
    session.account.web_account = "u s&中";
    session.account.web_password = "p[qu]w";
    // Only the path is set here; each test decides whether the file exists, so a missing
    // serverlist.ini is the default.
    t.context().globals.serverlist_path = (t.RunDir() / "serverlist.ini").string();
  }
  testing_support::TestProgram t;
  session::GameSession session;
};

TEST(ExpandScriptVariables, FillsTheAccountValuesInOrder) {
  ExpandFixture f;
  // Section is the portal name and key is zone_id ("7"), not zone; [qu:list] resolves only through
  // this exact pair, giving 1007.
  ASSERT_TRUE(platform::IniWrite(f.t.context().globals.serverlist_path, "PortalA", "7", "1007"));
  struct Case {
    const char* name;
    std::string script;
    std::string expanded;
  };
  const Case cases[] = {
      {"encoded account before the plain one", "[USERNAME:httpencode]|[username]",
       "u s%26%E4%B8%AD|u s&中"},
      // The digest is of the password as stored, before [qu] in it is replaced.
      {"md5 of the password", "[Password:MD5]", "36f19106e595cc6c47ef8aa9d0402e8f"},
      {"milliseconds and seconds", "t=[now]&s=[NOW10]", "t=1700000123456&s=1700000123"},
      {"a password holding [qu] gets the zone", "pw=[password]", "pw=p7w"},
      {"zone, every occurrence", "[qu]-[Qu]", "7-7"},
      {"zone id from serverlist.ini", "id=[qu:list]", "id=1007"},
      {"once written exactly, any spelling is replaced", "[qu:list],[QU:List]", "1007,1007"},
      {"only other spellings: not looked up", "id=[QU:LIST]", "id=[QU:LIST]"},
      {"extraction parts are expanded too", "a=>x=#([username])#", "a=>x=#(u s&中)#"},
      {"unknown names stay", "[check]&[other]", "[check]&[other]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandScriptVariables(f.session, c.script), c.expanded) << c.name;
  }
  // A successful lookup writes nothing to the log; only the missing-id path logs, as the next test
  // checks.
  EXPECT_EQ(f.t.ui.LogText(), "");
}

TEST(ExpandScriptVariables, AZoneWithoutItsIdGivesNothing) {
  struct Case {
    const char* name;
    const char* section;
    const char* key;
  };
  const Case cases[] = {
      {"no file", nullptr, nullptr},
      {"no section for the portal", "Other", "7"},
      {"no key for the zone", "PortalA", "8"},
  };
  // A fresh fixture per case, so a file written for one case cannot satisfy the next.
  for (const Case& c : cases) {
    ExpandFixture f;
    if (c.section) {
      ASSERT_TRUE(platform::IniWrite(f.t.context().globals.serverlist_path, c.section, c.key, "9"));
    }
    // The whole script expands to empty, not only the [qu:list] part, so the caller never gets a
    // half-filled address carrying the account name.
    EXPECT_EQ(ExpandScriptVariables(f.session, "http://p/?s=[qu:list]&u=[username]"), "") << c.name;
    const std::string log = f.t.ui.LogText();
    EXPECT_NE(log.find("[错误]请打开并设置serverlist.ini文件里的区ID"), std::string::npos)
        << c.name << ": " << log;
    // The account's values never reach the log.
    EXPECT_EQ(log.find("p[qu]w"), std::string::npos) << c.name;
  }
}

}  // namespace
}  // namespace login
