/*
 * Drives RunStartupServiceCheck against a fake update service. It checks what the check sends,
 * what it stores in the program globals, what it returns, which message boxes it shows and when it
 * ends the program. CheckFixture seeds the globals with known versions and points the service
 * settings at the fake, using the fake's key, alphabet and sentinel. It also replaces process
 * control so that program ends are recorded instead of happening, and any attempt to start a
 * process fails the test. The last tests cover ReadServiceSettings, which builds these settings
 * from SoftSet.ini, including the defaults that apply when only addresses are given.
 */
#include "updater/startup_check.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/ini_file.h"
#include "support/fake_update_service.h"
#include "updater/process_control.h"
#include "updater/service_codec.h"
#include "web/web_fixture.h"

namespace updater {
namespace {

using Outcome = StartupCheck::Outcome;

// A program whose update service is the double at /check.
struct CheckFixture {
  // The listed files are compared against the versions seeded here, 1.9.8 for the program and
  // 20150301 for the data.
  CheckFixture() {
    globals().version = "1.9.8";
    globals().game_id = "viz";
    globals().data_version = "20150301";
    globals().script_version = "3";
    // The primary and the first fallback both name the fake, and the other fallbacks stay empty,
    // so only one address is ever posted.
    settings.primary = settings.fallbacks[0] = service.Url();
    settings.key = keys.key;
    settings.alphabet = keys.alphabet;
    settings.sentinel = keys.sentinel;
  }
  app::ProgramGlobals& globals() { return f.t.context().globals; }
  StartupCheck Run() { return RunStartupServiceCheck(globals(), settings, "pellamy-vintari"); }

  session::WebFixture f;
  testing_support::UpdateServiceKeys keys;
  testing_support::FakeUpdateService service{f.web, "/check", keys};
  ServiceSettings settings;
  // Exit codes passed to the end-program hook, in order; an empty vector means the program was not
  // ended.
  std::vector<int> ends;
  ScopedProcessControl process{{[this](int code) { ends.push_back(code); },
                                [](const std::string&, const std::vector<std::string>&) {
                                  ADD_FAILURE() << "nothing is started by the check";
                                  return false;
                                }}};
};

TEST(StartupCheck, SendsTheVersionsAndStoresWhatTheServiceSaysWhenNothingIsNewer) {
  CheckFixture c;
  // Both listed files match the seeded versions (sv.dll at 20150301 and pellamy.exe at 1.9.8), so
  // nothing is newer, yet the latest versions are still taken from the list.
  c.service.Answer({{"ads", "one<br>two<br>"},
                    {"weburl", "http://site.example/"},
                    {"msg", "公告 <b>x</b>"},
                    {"updatefile",
                     "s1$http://dl.example\r\n0$sv.dll$20150301$10$/sv\r\n"
                     "0$pellamy.exe$1.9.8$10$/p"},
                    {"updateinfo", ""}});
  const StartupCheck check = c.Run();
  EXPECT_EQ(check.outcome, Outcome::kNothingNewer);
  ASSERT_EQ(c.service.checks().size(), 1u);
  const auto& sent = c.service.checks()[0];
  // The outer fields name the game, the action and the protocol version; the two versions sit in
  // the inner part in this order.
  EXPECT_EQ(sent.outer.at("soft"), "viz");
  EXPECT_EQ(sent.outer.at("action"), "opencheck");
  EXPECT_EQ(sent.outer.at("ver"), "1");
  EXPECT_EQ(sent.inner, (std::vector<std::pair<std::string, std::string>>{{"softver", "1.9.8"},
                                                                          {"dbver", "20150301"}}));
  // Splitting on <br> keeps the empty piece after the trailing separator, so two ads give three
  // entries.
  EXPECT_EQ(c.globals().ad_texts, (std::vector<std::string>{"one", "two", ""}));
  EXPECT_EQ(c.globals().web_address, "http://site.example/");
  // The program version is stored with a leading v, and the data version as listed.
  EXPECT_EQ(c.globals().latest_program_version, "v1.9.8");
  EXPECT_EQ(c.globals().latest_data_version, "20150301");
  EXPECT_EQ(c.globals().forced_update, 0);
  EXPECT_EQ(check.announcement, "公告 <b>x</b>");
  EXPECT_TRUE(check.update_list.empty());
  EXPECT_TRUE(c.ends.empty());
  EXPECT_TRUE(c.f.t.ui.boxes.empty());
}

TEST(StartupCheck, NewerFilesForcedOrNotAreListed) {
  CheckFixture c;
  // sv.dll is newer than the seeded 20150301 and flagged by its leading 1; extra.ini has no local
  // counterpart.
  c.service.Answer({{"MustUpdate", "1"},
                    {"ads", ""},
                    {"updatefile",
                     "s1$http://dl.example\r\n1$sv.dll$20150302$10$/sv\r\n"
                     "0$extra.ini$1$4$/e"},
                    {"updateinfo", "UpdateInfo:better UpdateInfo_End"}});
  const StartupCheck check = c.Run();
  EXPECT_EQ(check.outcome, Outcome::kNewer);
  EXPECT_EQ(c.globals().forced_update, 1);
  EXPECT_TRUE(c.globals().ad_texts.empty());
  // Both newer files are kept for download, but only sv.dll, which has a local counterpart, gets a
  // row, marked 是 for its flag.
  ASSERT_EQ(check.update_list.size(), 2u);
  EXPECT_EQ(check.rows, (std::vector<FileRow>{{"sv.dll", "10B", "是"}}));
  // The notes are the text between the markers, trailing blank included.
  EXPECT_EQ(check.notes, "better ");
  EXPECT_EQ(check.servers, (std::vector<UpdateServer>{{"s1", "http://dl.example"}}));
}

TEST(StartupCheck, HostileFileNamesAreDroppedAndLogged) {
  CheckFixture c;
  // Both names point outside the program directory, so both entries are refused and nothing is
  // left to be newer.
  c.service.Answer({{"updatefile", "s$http://x\r\n0$../../.bashrc$9$10$/a\r\n0$a/b$9$10$/b"}});
  EXPECT_EQ(c.Run().outcome, Outcome::kNothingNewer);
  // The log gives only the count of refused names and never the names themselves.
  EXPECT_NE(c.f.t.ui.LogText().find("2 个文件名不是程序目录中的文件名"), std::string::npos);
  EXPECT_EQ(c.f.t.ui.LogText().find("bashrc"), std::string::npos);
}

TEST(StartupCheck, ErrorRepliesShowTheirBoxAndSomeEndTheProgram) {
  struct Case {
    const char* name;
    std::string reply;
    Outcome outcome;
    std::string box;
    platform::MessageIcon icon;
    bool ends;
  };
  const std::string unreadable =
      "初始化文件失败!稍后重新打开！\r\n\r\n可能网络不通，或者杀毒软件禁止网络访问！";
  // Worked: "err:code" at the start of a reply gives a warning box and no exit. An error page, an
  // unenciphered body or no body each show their box and then end the program with code 0.
  const Case cases[] = {
      {"err:code", "err:code<#!~@!>whatever", Outcome::kUnknownSoftware, "未知软件",
       platform::MessageIcon::Warning, false},
      {"an error page", "<html><title>Error</title></html><#!~@!>", Outcome::kProgramEnded,
       "程序初始化出错了！\r\n稍后重试！", platform::MessageIcon::Question, true},
      {"not enciphered", "hello<#!~@!>", Outcome::kProgramEnded, unreadable,
       platform::MessageIcon::Information, true},
      {"nothing at all", "", Outcome::kProgramEnded, unreadable, platform::MessageIcon::Information,
       true},
  };
  for (const Case& k : cases) {
    CheckFixture c;
    // Ads set before the check must survive every failing reply.
    c.globals().ad_texts = {"kept"};
    // The reply is served as written, so the check sees exactly these bytes.
    c.service.AnswerRaw(k.reply);
    EXPECT_EQ(c.Run().outcome, k.outcome) << k.name;
    ASSERT_EQ(c.f.t.ui.boxes.size(), 1u) << k.name;
    EXPECT_EQ(c.f.t.ui.boxes[0].title, "提示");
    EXPECT_EQ(c.f.t.ui.boxes[0].text, k.box) << k.name;
    EXPECT_EQ(c.f.t.ui.boxes[0].icon, k.icon) << k.name;
    EXPECT_EQ(c.ends, k.ends ? std::vector<int>{0} : std::vector<int>{}) << k.name;
    EXPECT_EQ(c.globals().ad_texts, std::vector<std::string>{"kept"}) << k.name;
  }
}

TEST(StartupCheck, WithTheDefaultSettingsAFailingFirstAddressGivesWayToTheSecond) {
  struct Case {
    const char* name;
    std::optional<testing_support::WebAnswer> first;  // nothing: nobody listens there
  };
  const Case cases[] = {
      {"nobody listens", std::nullopt},
      {"an error page", testing_support::WebAnswer{500, {}, "<html><title>Error</title></html>"}},
      {"not found", testing_support::WebAnswer{404, {}, "Not Found"}},
      {"a page that is no answer", testing_support::WebAnswer{200, {}, "<html>parked</html>"}},
  };
  for (const Case& k : cases) {
    CheckFixture c;
    // Only the addresses are set, as a user writes them into SoftSet.ini.
    const auto softset = c.f.t.RunDir() / "SoftSet.ini";
    // The first address is either a path on the double or the address of a server destroyed right
    // after giving its URL, where nothing listens.
    std::optional<testing_support::FakeWebServer> gone(std::in_place);
    const std::string first = k.first ? c.f.web.Url("/first") : gone->Url("/first");
    gone.reset();
    // Only a served first address gets an answer; the served cases differ by status and body.
    if (k.first) c.f.web.Serve("/first", *k.first);
    platform::IniWrite(softset, kServiceSection, "Address1", first);
    platform::IniWrite(softset, kServiceSection, "Address2", c.f.web.Url("/second"));
    // Only addresses are in the file, so the settings carry the defaults: no key, the standard
    // alphabet and no sentinel. The second fake is built with the same defaults so its reply can
    // be read.
    c.settings = ReadServiceSettings(softset);
    testing_support::UpdateServiceKeys defaults;
    defaults.key.clear();
    defaults.alphabet = std::string(kStandardAlphabet);
    defaults.sentinel.clear();
    testing_support::FakeUpdateService second(c.f.web, "/second", defaults);
    // The update list holds only a server line, so no file can be newer.
    second.Answer({{"msg", "公告"}, {"updatefile", "s1$http://dl.example\r\n"}});

    const StartupCheck check = c.Run();
    EXPECT_EQ(check.outcome, Outcome::kNothingNewer) << k.name;
    EXPECT_EQ(check.announcement, "公告") << k.name;
    // Exactly one check reaches the second address, whatever went wrong with the first.
    EXPECT_EQ(second.checks().size(), 1u) << k.name;
    EXPECT_TRUE(c.f.t.ui.boxes.empty()) << k.name;
    EXPECT_TRUE(c.ends.empty()) << k.name;
  }
}

TEST(StartupCheck, ReplyWithAnotherKeyIsUnreadable) {
  CheckFixture c;
  // The fake still enciphers with its own key, so the check cannot read the reply and ends the
  // program with code 0.
  c.settings.key = "another key 17 ch";
  c.service.Answer({{"msg", "hi"}});
  EXPECT_EQ(c.Run().outcome, Outcome::kProgramEnded);
  EXPECT_EQ(c.ends, std::vector<int>{0});
}

TEST(StartupCheck, NoServiceAddressSkipsTheCheck) {
  CheckFixture c;
  // Without a primary address the check sends nothing and leaves the globals as they were.
  c.settings.primary.clear();
  EXPECT_EQ(c.Run().outcome, Outcome::kSkipped);
  EXPECT_TRUE(c.service.checks().empty());
  EXPECT_EQ(c.globals().latest_program_version, "");
}

TEST(ServiceSettings, ReadFromSoftSetWithTheFirstAddressAsPrimary) {
  testing_support::TestProgram t;
  const auto path = t.RunDir() / "SoftSet.ini";
  // A missing file gives an empty primary, the standard alphabet and no download user.
  const ServiceSettings unset = ReadServiceSettings(path);
  EXPECT_EQ(unset.primary, "");
  EXPECT_EQ(unset.alphabet, kStandardAlphabet);
  EXPECT_EQ(unset.download_user, "");

  // Any valid alphabet other than the standard one shows that the Alphabet value is really read.
  const std::string reversed = testing_support::UpdateServiceKeys().alphabet;
  for (const auto& [key, value] :
       std::vector<std::pair<std::string, std::string>>{{"Address1", "http://one"},
                                                        {"Address3", "http://three"},
                                                        {"Key", "k17"},
                                                        {"Alphabet", reversed},
                                                        {"Sentinel", "<#>"},
                                                        {"DownloadUser", "u"}}) {
    platform::IniWrite(path, kServiceSection, key, value);
  }
  const ServiceSettings set = ReadServiceSettings(path);
  EXPECT_EQ(set.primary, "http://one");
  // Address1 fills both the primary and the first fallback, and unset addresses stay empty in
  // their slots.
  EXPECT_EQ(set.fallbacks, (std::array<std::string, 4>{"http://one", "", "http://three", ""}));
  EXPECT_EQ(set.key, "k17");
  EXPECT_EQ(set.alphabet, reversed);
  EXPECT_EQ(set.sentinel, "<#>");
  EXPECT_EQ(set.download_user, "u");

  // An alphabet with a repeated character cannot be decoded: the standard one stands in.
  platform::IniWrite(path, kServiceSection, "Alphabet", "A" + reversed.substr(1, 62) + "A");
  EXPECT_EQ(ReadServiceSettings(path).alphabet, kStandardAlphabet);
}

}  // namespace
}  // namespace updater
