/*
 * Tests RunHolyLand against an ActivityFixture whose fake game server is scripted per case. Each
 * test builds a fresh fixture, arms the event with ArmHolyLand, and scripts answers through
 * PlayHolyLand or the server's Reply and On hooks. It then calls RunHolyLand on the fixture's
 * session once and reads back what the run left: the request keys in order, the "[守护圣地]" log
 * lines, the event's state block and the run's debug file. Clock, settings and windows are set on
 * the fixture before the run, because the run reads them as it starts.
 */
#include "activities/events/run_holy_land.h"

#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/activity_fixture.h"
#include "activities/events/holy_land_debug_file.h"
#include "activities/events/holy_land_script.h"
#include "app/log_writer.h"
#include "platform/event_pump.h"
#include "road/current_session.h"

namespace events {
namespace {

using activities::testing::ActivityFixture;
using activities::testing::ArmHolyLand;
using activities::testing::Boss;
using activities::testing::EnterAnswer;
using activities::testing::kHour;
using activities::testing::kNoon;
using activities::testing::kOwnId;
using activities::testing::kPointX;
using activities::testing::kPointY;
using activities::testing::Mail;
using activities::testing::PlayHolyLand;
using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

// Returns the whole file as bytes, or "<missing>" when it cannot be opened, so a comparison
// against expected text fails instead of aborting the test.
std::string ReadFile(const std::filesystem::path& path) {
  QFile f(QString::fromStdString(path.string()));
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll().toStdString();
}

// ASSERT_TRUE here returns only from this helper, not from the calling test, so a failed open is
// reported and the test goes on with nothing written.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  QFile f(QString::fromStdString(path.string()));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text.data(), static_cast<qint64>(text.size()));
}

// The requests a run sends when it enters, and when it leaves and walks home.
const std::vector<std::string> kEnter = {"Town.Leave", "Player.Get_vip_level", "Holy_land.Enter"};
const std::vector<std::string> kLeave = {"Holy_land.Leave", "Town.Enter", "Town.Move"};

// Concatenates the lists in the order given; an empty list adds nothing, which lets a zero-length
// walk drop out of an expected sequence.
std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The game's clock set to an hour and minute of the fixture's day (UTC+8).
void SetGameTime(ActivityFixture& a, int hour, int minute) {
  // The clock counts seconds, since minutes are multiplied by 60, so SetGameTime(a, 8, 0) puts it
  // four kHour below kNoon and SetGameTime(a, 13, 0) one kHour above.
  a.S().timers.server_clock = kNoon + (hour - 12) * kHour + minute * 60;
}

// Each case arms the event and scripts a boss, then shuts one gate. The run must then send no
// request, log exactly the lines given, leave the window countdown at the value given and create
// no debug file.
TEST(RunHolyLand, EachClosedGateSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(ActivityFixture&)> close;
    int window_after;
    std::vector<std::string> lines;
  };
  // Arming leaves the clock 600 s after the opening, so stepping back 700 s leaves 100 s to wait
  // and the window becomes 100. Stepping forward three hours finds no opening left today and sets
  // the window to -1. Only these two clock cases log a line.
  const Case cases[] = {
      {"locked", [](ActivityFixture& a) { a.SetFeature("守护圣地", 51); }, 0, {}},
      {"no FuncList row", [](ActivityFixture& a) { a.DropFeature("守护圣地"); }, 0, {}},
      {"loop off", [](ActivityFixture& a) { a.S().state = 2; }, 0, {}},
      {"setting off", [](ActivityFixture& a) { a.Setting("自动守护圣地", false); }, 0, {}},
      {"counting down", [](ActivityFixture& a) { a.S().events.holy_land.window = 30; }, 30, {}},
      {"closed", [](ActivityFixture& a) { a.S().events.holy_land.window = -1; }, -1, {}},
      {"no window today",
       [](ActivityFixture& a) { a.S().timers.server_clock += 3 * kHour; },
       -1,
       {"[守护圣地]时间异常"}},
      {"the window opens in 100 s",
       [](ActivityFixture& a) { a.S().timers.server_clock -= 700; },
       100,
       {"[守护圣地]时间异常2"}},
  };
  // A fresh fixture per case keeps one case's settings and clock out of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    ArmHolyLand(a);
    PlayHolyLand(a, {{1, 1000}});
    c.close(a);
    RunHolyLand(a.s);
    EXPECT_TRUE(a.Requests().empty());
    EXPECT_EQ(a.Lines({"[守护圣地]"}), c.lines);
    EXPECT_EQ(a.S().events.holy_land.window, c.window_after);
    // The debug file is made only once every gate has passed.
    EXPECT_FALSE(std::filesystem::exists(HolyLandDebugFilePath()));
  }
}

// Both cases fight the one boss with 1000 HP and must send, in exactly this order, the entry
// requests, an optional walk, the attack, one battle, and the leave-and-walk-home requests.
TEST(RunHolyLand, EntersFightsTheBossAndLeavesOnceAllAreGone) {
  struct Case {
    const char* name;
    bool walk;
    int walk_moves;
  };
  const Case cases[] = {
      {"straight to the boss", false, 0},
      // From (1050, 850) to within 200 of (2670, 385) in steps of 200.
      {"in steps", true, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    ArmHolyLand(a);
    a.Setting("守护圣地移动", c.walk);
    PlayHolyLand(a, {{1, 1000}});
    // Read before the run, which moves the character.
    const int32_t from_x = a.S().player.at_x;
    const int32_t from_y = a.S().player.at_y;

    RunHolyLand(a.s);

    // Zero copies in the first case, so Joined then drops the walk.
    const std::vector<std::string> walk(static_cast<size_t>(c.walk_moves), "Town.Move");
    EXPECT_EQ(
        a.Requests(),
        Joined({kEnter,
                walk,
                {"Town.Move", "Holy_land.Start_battle", "Battle.Start_ready", "Battle.Next_round"},
                kLeave}));
    // The attack is one frame: the move from where the character stood before any walk,
    // next to the boss, and the challenge of that boss.
    const auto frames = session::FrameKeys(a.f.game);
    EXPECT_EQ(std::count(frames.begin(), frames.end(),
                         std::vector<std::string>{"Town.Move", "Holy_land.Start_battle"}),
              1);
    // Ends as the last request before the first Holy_land.Start_battle, which is the attack's
    // move; the walk's earlier moves are overwritten as the loop goes on.
    const ReceivedRequest* move = nullptr;
    for (const ReceivedRequest& r : a.f.game.requests()) {
      if (r.Key() == "Holy_land.Start_battle") break;
      move = &r;
    }
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(protocol::JsonMemberInt(move->fields, "from_x"), from_x);
    EXPECT_EQ(protocol::JsonMemberInt(move->fields, "from_y"), from_y);
    EXPECT_EQ(protocol::JsonMemberInt(move->fields, "to_x"), 2670);
    EXPECT_EQ(protocol::JsonMemberInt(move->fields, "to_y"), 385);
    // The boss pair {1, 1000} given to PlayHolyLand is its index and HP: index 1 is challenged
    // here, and HP 1000 is logged below.
    EXPECT_EQ(protocol::JsonMemberInt(a.Last("Holy_land.Start_battle"), "enemy_index"), 1);

    EXPECT_EQ(a.Lines({"[守护圣地]"}),
              (std::vector<std::string>{
                  "[守护圣地]进入圣地", "[守护圣地]进入圣地成功", "[守护圣地]魔影-恐惧的HP:1000",
                  "[守护圣地]挑战BOSS:魔影-恐惧", "[守护圣地]BOSS【魔影-恐惧】已死",
                  "[守护圣地]BOSS已全打完", "[守护圣地]离开圣地", "[守护圣地]成功离开了圣地"}));
    EXPECT_EQ(a.Lines({"[战斗]开始"}).size(), 1u);
    // After leaving, the block is reset: window and enemy_level at -1, boss_health_units at 25,
    // and ProtocolLogFile at 0, the value every return path in these tests leaves once the debug
    // file is closed.
    const session::HolyLandBlock& b = a.S().events.holy_land;
    EXPECT_EQ(b.window, -1);
    EXPECT_EQ(b.enemy_level, -1);
    EXPECT_EQ(b.boss_health_units, 25);
    EXPECT_EQ(b.ProtocolLogFile, 0);
    // Back on the town's point.
    EXPECT_GT(a.S().player.at_x, kPointX);
    EXPECT_LE(a.S().player.at_x, kPointX + 100);
    EXPECT_GT(a.S().player.at_y, kPointY);
    EXPECT_LE(a.S().player.at_y, kPointY + 100);
  }
}

// The run's debug file lives under the run directory's Setting folder and is truncated at the
// start. It receives each log line and each sent and received protocol message, each followed by a
// blank line. It masks the cross-login info and hash but keeps the time, is readable and writable
// by the owner only, and stops growing once the run returns.
TEST(RunHolyLand, TheRunsDebugFileIsPrivateHoldsOnlyThisRunAndMasksSecrets) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  ArmHolyLand(a);
  PlayHolyLand(a, {{1, 1000}});
  // A login ticket that passes the run: it must not reach the file.
  a.f.game.On("Holy_land.Enter", [](FakeGameServer& g, const ReceivedRequest&) {
    g.Push("Player.Get_cross_login_info", "{'info':'票据甲','time':'1700000200','hash':'秘密乙'}");
  });
  const std::filesystem::path path = HolyLandDebugFilePath();
  EXPECT_EQ(path, a.f.t.RunDir() / "Setting" / "守护圣地调试.txt");
  // Earlier text that the run must overwrite rather than append to.
  WriteFile(path, "上一次的记录");

  RunHolyLand(a.s);

  const std::string text = ReadFile(path);
  EXPECT_EQ(text.find("上一次的记录"), std::string::npos);
  // Sent messages are written as "SED::Module<->Action:" with their JSON, and received ones as
  // "Module.Action=>" with their JSON, both rewritten with double quotes.
  for (const std::string& part :
       {std::string("[守护圣地]进入圣地\r\n\r\n"), std::string("SED::Holy_land<->Enter:{}\r\n\r\n"),
        std::string("Holy_land.Enter=>{\"enemy_level\":45,"),
        std::string("SED::Holy_land<->Start_battle:{\"enemy_index\":1}\r\n\r\n"),
        std::string("Player.Get_cross_login_info=>{\"info\":\"***\",\"time\":\"1700000200\","
                    "\"hash\":\"***\"}"),
        std::string("[守护圣地]成功离开了圣地\r\n\r\n")}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(text.find("票据甲"), std::string::npos);
  EXPECT_EQ(text.find("秘密乙"), std::string::npos);
  // Exactly owner read and write; any group or other bit fails the comparison.
  EXPECT_EQ(std::filesystem::status(path).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The file must not also appear relative to the working directory.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "守护圣地调试.txt"));
  // Closed: what comes after the run stays out.
  app::LogLine(a.S(), "[系统]", "之后");
  EXPECT_EQ(ReadFile(path), text);
}

// Three ways the run returns: the entry left unanswered, the link dropped as the battle starts,
// and a normal leave. Each must leave ProtocolLogFile at 0, the file holding the run's last log
// line, and the file untouched by later logging.
TEST(RunHolyLand, TheDebugFileIsClosedOnEveryReturn) {
  struct Case {
    const char* name;
    std::function<void(ActivityFixture&)> script;
    std::string last_line;
  };
  const Case cases[] = {
      {"the entry unconfirmed",
       [](ActivityFixture& a) { a.f.game.On("Holy_land.Enter", [](auto&, auto&) {}); },
       "[守护圣地]进入圣地失败"},
      {"the link lost in the battle",
       [](ActivityFixture& a) {
         // Dropping every client here ends the run while the challenge line is the last one
         // logged.
         a.f.game.On("Battle.Start_ready",
                     [](FakeGameServer& g, const ReceivedRequest&) { g.CloseClients(); });
       },
       "[守护圣地]挑战BOSS:魔影-恐惧"},
      {"the bosses gone", [](ActivityFixture&) {}, "[守护圣地]成功离开了圣地"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    ArmHolyLand(a);
    // The unanswered-entry case gets only the town and VIP answers, not the holy land's, so the
    // entry stays unconfirmed; the case is picked by its expected last line.
    if (c.last_line == "[守护圣地]进入圣地失败") {
      a.PlayTown();
      a.f.game.Reply("Player.Get_vip_level", "Player.Get_vip_level", "{'vip_level':3}");
    } else {
      PlayHolyLand(a, {{1, 1000}});
    }
    c.script(a);

    RunHolyLand(a.s);

    EXPECT_EQ(a.S().events.holy_land.ProtocolLogFile, 0);
    ASSERT_FALSE(a.Lines({"[守护圣地]"}).empty());
    EXPECT_EQ(a.Lines({"[守护圣地]"}).back(), c.last_line);
    const std::string text = ReadFile(HolyLandDebugFilePath());
    // The last log line reached the file before it was closed.
    EXPECT_NE(text.find(c.last_line), std::string::npos);
    app::LogLine(a.S(), "[系统]", "之后");
    EXPECT_EQ(ReadFile(HolyLandDebugFilePath()), text);
  }
}

// The machine zone is set to Etc/GMT+11, eleven hours behind UTC in the POSIX sign convention, and
// restored at the end, so only the game hour can decide. The table shows preferences 1, 2 and 3
// splitting the day at 13:00 and 17:00. A game hour before the preferred opening is skipped with a
// line, the preferred opening is entered at once, and a later opening is entered only after a mail
// look. Preference 0 enters without a mail look at both 08:00 and 17:00.
TEST(RunHolyLand, TheOpeningTakenFollowsTheGameHourWhateverTheMachinesZone) {
  // The game's hours are UTC+8 wherever the machine stands.
  const char* zone = std::getenv("TZ");
  // Kept so the zone can be put back; zone is null when TZ was unset.
  const std::string kept = zone ? zone : "";
  setenv("TZ", "Etc/GMT+11", 1);
  tzset();
  enum Outcome { kEnters, kMailThenEnters, kSkipped };
  struct Case {
    int hour;
    int minute;
    int preference;
    Outcome outcome;
    const char* skip_text;
  };
  const char* morning = "[守护圣地]这是上午场次，不是所设定的";
  const char* midday = "[守护圣地]这是中午场次，设定是晚上场次";
  const Case cases[] = {
      {12, 59, 1, kEnters, ""},        {13, 0, 1, kMailThenEnters, ""},
      {17, 0, 1, kMailThenEnters, ""}, {12, 59, 2, kSkipped, morning},
      {13, 0, 2, kEnters, ""},         {16, 59, 2, kEnters, ""},
      {17, 0, 2, kMailThenEnters, ""}, {12, 59, 3, kSkipped, morning},
      {16, 59, 3, kSkipped, midday},   {17, 0, 3, kEnters, ""},
      {17, 0, 0, kEnters, ""},         {8, 0, 0, kEnters, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute) + " setting " +
                 std::to_string(c.preference));
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    ArmHolyLand(a);
    // One window from 00:00 lasting a day less a second, so every case's hour falls inside it and
    // only the preference decides.
    a.windows.clear();
    a.OpenWindow(6, 0, 0, 24 * kHour - 1);
    session::SetSettingInt(a.S().settings, "守护圣地场次", c.preference);
    // A non-zero total makes the run ask Mail.Get_list when a look is due.
    a.S().counters.mail_total = 2;
    SetGameTime(a, c.hour, c.minute);
    // An old mail ends the look at once; the entry goes unanswered, which ends the run.
    a.PlayTown();
    a.f.game.Reply("Player.Get_vip_level", "Player.Get_vip_level", "{'vip_level':3}");
    a.f.game.Reply("Mail.Get_list", "Mail.Get_list",
                   "{'mails':[{'id':1,'mail_id':85,'state':0,'item_type1':0,'item_id1':0,"
                   "'item_num1':0,'item_type2':0,'item_id2':0,'item_num2':0,'item_type3':0,"
                   "'item_id3':0,'item_num3':0,'item_type4':0,'item_id4':0,'item_num4':0,"
                   "'send_time':1000,'parameters':''}]}");

    RunHolyLand(a.s);

    switch (c.outcome) {
      case kEnters:
        EXPECT_EQ(a.Requests(), kEnter);
        break;
      case kMailThenEnters:
        EXPECT_EQ(a.Requests(), Joined({{"Mail.Get_list"}, kEnter}));
        break;
      case kSkipped:
        EXPECT_TRUE(a.Requests().empty());
        EXPECT_EQ(a.Lines({"[守护圣地]"}), std::vector<std::string>{c.skip_text});
        EXPECT_EQ(a.S().events.holy_land.window, -1);
        break;
    }
  }
  // Puts TZ back as found, unsetting it when it was unset, and tzset makes the C library reread it
  // for later tests.
  if (zone) {
    setenv("TZ", kept.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

// At midday with the morning preferred, the run looks through mails six per page from start 0, up
// to the mail total. Ids 85, 86 and 89 sent under 36,000 s before the clock skip the opening with
// a line and set the window to -1; ids 84 and 90 never do. The first mail 36,000 s old or older,
// or an empty page, ends the look. An unskipped run sends the entry, which goes unanswered and
// leaves the window at 0.
TEST(RunHolyLand, AHolyLandMailOfTheLastTenHoursSkipsALaterOpening) {
  struct Page {
    std::vector<std::pair<int, int>> mails;  // mail_id, seconds before the clock
  };
  struct Case {
    const char* name;
    int total;
    std::vector<Page> pages;
    std::vector<int> starts;  // of the pages asked
    bool skipped;
  };
  const std::vector<std::pair<int, int>> five_recent = {
      {10, 60}, {11, 60}, {12, 60}, {13, 60}, {14, 60}};
  const Case cases[] = {
      {"no mail total: nothing asked", 0, {}, {}, false},
      {"85 sent 35,999 s before", 3, {{{{85, 35999}}}}, {0}, true},
      {"89 sent an hour before", 3, {{{{89, 3600}}}}, {0}, true},
      {"85 sent 36,000 s before ends the look", 3, {{{{85, 36000}}}}, {0}, false},
      {"84 and 90 never skip", 3, {{{{84, 60}, {90, 60}}}}, {0}, false},
      {"a total of 7: the second page from 6",
       7,
       {{{{10, 60}, {11, 60}, {12, 60}, {13, 60}, {14, 60}, {15, 60}}}, {{{86, 60}}}},
       {0, 6},
       true},
      {"the first old mail ends the look before a newer holy-land mail",
       7,
       {{{{10, 60}, {11, 40000}, {86, 60}}}, {{{87, 60}}}},
       {0},
       false},
      {"an empty page ends the look", 13, {{}, {{{86, 60}}}}, {0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    ArmHolyLand(a);
    a.windows.clear();
    // A window from 12:30 lasting kHour, so 13:00 falls inside it.
    a.OpenWindow(6, 12, 30, kHour);
    // Midday, with the morning preferred.
    SetGameTime(a, 13, 0);
    session::SetSettingInt(a.S().settings, "守护圣地场次", 1);
    a.S().counters.mail_total = c.total;
    const int64_t now = a.S().timers.server_clock;
    a.PlayTown();
    a.f.game.Reply("Player.Get_vip_level", "Player.Get_vip_level", "{'vip_level':3}");
    a.f.game.On("Mail.Get_list", [&c, now](FakeGameServer& g, const ReceivedRequest& r) {
      // Start 0 maps to page 0 and start 6 to page 1; a page past the scripted ones gets an empty
      // list.
      const size_t page = static_cast<size_t>(protocol::JsonMemberInt(r.fields, "start") / 6);
      std::string list;
      if (page < c.pages.size()) {
        for (const auto& [id, ago] : c.pages[page].mails) {
          // Mail takes the id and a send time; the entries are joined with commas.
          list += std::string(list.empty() ? "" : ",") + Mail(id, now - ago);
        }
      }
      g.SendToClient(r.client, g.Frame("Mail.Get_list", "{'mails':[" + list + "]}"));
    });

    RunHolyLand(a.s);

    std::vector<int> starts;
    for (const ReceivedRequest& r : a.f.game.requests()) {
      if (r.Key() == "Mail.Get_list") starts.push_back(protocol::JsonMemberInt(r.fields, "start"));
    }
    EXPECT_EQ(starts, c.starts);
    // A skipped run never enters; an unskipped one enters once.
    EXPECT_EQ(a.Count("Holy_land.Enter"), c.skipped ? 0u : 1u);
    EXPECT_EQ(a.Lines({"[守护圣地]已挑战过了"}).size(), c.skipped ? 1u : 0u);
    EXPECT_EQ(a.S().events.holy_land.window, c.skipped ? -1 : 0);
  }
}

// One boss with 900 HP; Start_battle answers come from the case's list, with none after it. Four
// unanswered attacks in a row end the fight and the run leaves. An answer with state 2 logs its
// own line and restarts the count, so the second case needs 2 + 1 + 4 = 7 attacks.
TEST(RunHolyLand, UnansweredAttacksAreRetriedFivePastAndFourInARowLeave) {
  enum Answer { kNone, kNotStarted };
  struct Case {
    const char* name;
    std::vector<Answer> answers;  // to each Start_battle in turn; none after
    size_t attacks;
    std::vector<std::string> lines;
  };
  const std::string unanswered = "[守护圣地]挑战发起失败1";
  const std::string not_started = "[守护圣地]挑战发起失败,可能时间未到";
  const Case cases[] = {
      {"two attempts unanswered", {}, 4, {unanswered, unanswered, unanswered, unanswered}},
      {"an answer in between starts the count again",
       {kNone, kNone, kNotStarted},
       7,
       {unanswered, unanswered, not_started, unanswered, unanswered, unanswered, unanswered}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    ArmHolyLand(a);
    a.PlayTown();
    a.f.game.Reply("Player.Get_vip_level", "Player.Get_vip_level", "{'vip_level':3}");
    a.f.game.Reply("Holy_land.Enter", "Holy_land.Enter", EnterAnswer({{2, 900}}));
    a.f.game.Reply("Holy_land.Leave", "Holy_land.Leave", "{}");
    // Shared so the count survives copies of the handler.
    auto next = std::make_shared<size_t>(0);
    a.f.game.On("Holy_land.Start_battle",
                [answers = c.answers, next](FakeGameServer& g, const ReceivedRequest& r) {
                  // Past the end of the list, every attack goes unanswered.
                  const Answer answer = *next < answers.size() ? answers[(*next)++] : kNone;
                  if (answer == kNotStarted) {
                    g.SendToClient(r.client, g.Frame("Holy_land.Start_battle", "{'state':2}"));
                  }
                });

    RunHolyLand(a.s);

    EXPECT_EQ(a.Count("Holy_land.Start_battle"), c.attacks);
    const auto frames = session::FrameKeys(a.f.game);
    int attack_frames = 0;
    for (const auto& keys : frames) {
      if (keys == std::vector<std::string>{"Town.Move", "Holy_land.Start_battle"}) ++attack_frames;
    }
    // Each attack, retries included, is its own frame together with its move.
    EXPECT_EQ(attack_frames, static_cast<int>(c.attacks));
    // Each retry goes five units past the boss's point, from the same spot.
    std::vector<int> to_x;
    std::vector<int> from_x;
    for (const ReceivedRequest& r : a.f.game.requests()) {
      if (r.Key() != "Town.Move") continue;
      to_x.push_back(protocol::JsonMemberInt(r.fields, "to_x"));
      from_x.push_back(protocol::JsonMemberInt(r.fields, "from_x"));
    }
    // The first attack moves to x 2412 and the retry to 2417, both from the same from_x.
    ASSERT_GE(to_x.size(), 2u);
    EXPECT_EQ(to_x[0], 2412);
    EXPECT_EQ(to_x[1], 2417);
    EXPECT_EQ(from_x[0], from_x[1]);
    std::vector<std::string> lines = a.Lines({"[守护圣地]挑战发起失败"});
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(a.Lines({"[守护圣地]"}).back(), "[守护圣地]成功离开了圣地");
    EXPECT_EQ(a.S().events.holy_land.window, 0) << "a later pass enters again";
  }
}

// The server answers every attack with state 3 and never starts a fight. The window, 15 minutes
// from 11:50, ends at 12:05, so the run keeps attacking for about 300 s of fixture time (300,000
// to 315,000 ms). It sends more than ten attacks, leaves, and finds no window left today.
TEST(RunHolyLand, AServerThatNeverStartsAFightIsLeftWhenTheOpeningEnds) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  ArmHolyLand(a);
  a.windows.clear();
  a.OpenWindow(6, 11, 50, 15 * 60);  // until 12:05
  a.PlayTown();
  a.f.game.Reply("Player.Get_vip_level", "Player.Get_vip_level", "{'vip_level':3}");
  a.f.game.Reply("Holy_land.Enter", "Holy_land.Enter", EnterAnswer({{1, 1000}}));
  a.f.game.Reply("Holy_land.Start_battle", "Holy_land.Start_battle", "{'state':3}");
  a.f.game.Reply("Holy_land.Leave", "Holy_land.Leave", "{}");
  const int64_t before = a.Now();

  RunHolyLand(a.s);

  EXPECT_GE(a.Now() - before, 300'000);
  EXPECT_LE(a.Now() - before, 315'000);
  EXPECT_GT(a.Count("Holy_land.Start_battle"), 10u);
  EXPECT_EQ(a.S().events.holy_land.window, -1) << "no window left today";
  EXPECT_EQ(a.Lines({"[守护圣地]"}).back(), "[守护圣地]成功离开了圣地");
}

// Boss 4 has a million HP, and every battle round pushes the holy land's state again, so no boss
// falls. The run stops after kHolyLandMaxBattles attacks and battles, logs no all-bosses-gone
// line, leaves once, walks home last, and keeps the window at 0.
TEST(RunHolyLand, AHundredBattlesEndTheRunWithTheBossesStillStanding) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  ArmHolyLand(a);
  a.windows.clear();
  // A three-hour window from 11:50, so the battle limit rather than the opening's end stops the
  // run.
  a.OpenWindow(6, 11, 50, 3 * kHour);
  a.PlayTown();
  a.PlayBattles();
  a.f.game.Reply("Player.Get_vip_level", "Player.Get_vip_level", "{'vip_level':3}");
  a.f.game.Reply("Holy_land.Enter", "Holy_land.Enter", EnterAnswer({{4, 1'000'000}}));
  a.f.game.Reply("Holy_land.Start_battle", "Holy_land.Start_battle", "{'state':0}");
  a.f.game.Reply("Holy_land.Start_battle", "Battle.Start_battle", a.StartBattle());
  // The server gives the holy land's state again in each battle, the cool-down over.
  a.f.game.On("Battle.Next_round", [](FakeGameServer& g, const ReceivedRequest& r) {
    g.SendToClient(r.client, g.Frame("Holy_land.Enter", EnterAnswer({{4, 1'000'000}})));
  });
  a.f.game.Reply("Holy_land.Leave", "Holy_land.Leave", "{}");

  RunHolyLand(a.s);

  EXPECT_EQ(a.Count("Holy_land.Start_battle"), static_cast<size_t>(kHolyLandMaxBattles));
  EXPECT_EQ(a.Count("Battle.Next_round"), static_cast<size_t>(kHolyLandMaxBattles));
  EXPECT_EQ(a.Lines({"[守护圣地]挑战BOSS:魔影-绝望"}).size(),
            static_cast<size_t>(kHolyLandMaxBattles));
  EXPECT_EQ(a.Lines({"[守护圣地]BOSS已全打完"}).size(), 0u);
  EXPECT_EQ(a.Requests().back(), "Town.Move");
  EXPECT_EQ(a.Count("Holy_land.Leave"), 1u);
  EXPECT_EQ(a.S().events.holy_land.window, 0) << "a later pass enters again";
}

// The first attack drops the link. With auto reconnect on and a zero interval, the session logs in
// again through the fixture's web page, and the run enters the holy land once more and finishes
// there. Holy_land.Enter is sent once on each side of Player.Login, the entry succeeds twice, and
// the bosses are reported gone and the holy land left only once.
TEST(RunHolyLand, AfterAReloginMidRunTheHolyLandIsEnteredAgain) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  ArmHolyLand(a);
  // Every window open: the relogin's load moves the server clock.
  a.Setting("活动计划外", true);
  a.Setting("自动重连", true);
  session::SetSettingInt(a.S().settings, "重连间隔", 0);
  a.f.t.ui.start_stop_caption = "停止挂机";
  a.S().account.ServerURL = "127.0.0.1:" + std::to_string(a.f.web.port()) + "/game.php";
  a.f.ServePage();
  session::PlayCharacter(a.f.game, session::Character{});
  PlayHolyLand(a, {{1, 1000}});
  // The first attack loses the link.
  auto attacks = std::make_shared<int>(0);
  // Only the first attack closes its client; later ones get the scripted answers.
  a.f.game.On("Holy_land.Start_battle", [attacks](FakeGameServer& g, const ReceivedRequest& r) {
    if (++*attacks == 1) g.CloseClient(r.client);
  });

  RunHolyLand(a.s);

  const std::vector<std::string> keys = a.Requests();
  // Splits the request keys at the relogin.
  const auto login = std::find(keys.begin(), keys.end(), "Player.Login");
  ASSERT_NE(login, keys.end());
  EXPECT_EQ(std::count(keys.begin(), login, "Holy_land.Enter"), 1);
  EXPECT_EQ(std::count(login, keys.end(), "Holy_land.Enter"), 1);
  EXPECT_TRUE(session::HasLine(a.f.t.ui, "[系统]重新登录完成"));
  EXPECT_EQ(a.Lines({"[守护圣地]进入圣地成功"}).size(), 2u);
  EXPECT_EQ(a.Lines({"[守护圣地]BOSS已全打完"}).size(), 1u);
  EXPECT_EQ(a.Count("Holy_land.Leave"), 1u);
  // The relogin's ticket went into the run's file masked.
  const std::string text = ReadFile(HolyLandDebugFilePath());
  EXPECT_NE(text.find("SED::Player<->Login:"), std::string::npos);
  EXPECT_NE(text.find("\"hashcode\":\"***\""), std::string::npos);
  EXPECT_EQ(text.find("abc123"), std::string::npos);
}

// A pushed frame is split across two reads: its first half arrives after the VIP request, and the
// rest comes just before the entry's answer. The run must keep the waiting half, join it with the
// rest, and log the boss's line from that push, with no "[协议]" line.
TEST(RunHolyLand, APartFrameWaitingAtTheEntryIsKept) {
  ActivityFixture a;
  ASSERT_TRUE(a.s);
  ArmHolyLand(a);
  PlayHolyLand(a, {{1, 1000}}, false);
  const std::vector<uint8_t> pushed =
      a.f.game.Frame("Holy_land.Notify_crazy_enemy", "{'enemies':[{'index':1}]}");
  // Integer halving; for an odd size, the second part gets the extra byte.
  const size_t half = pushed.size() / 2;
  a.f.game.On("Player.Get_vip_level", [pushed, half](FakeGameServer& g, const ReceivedRequest& r) {
    g.SendToClient(r.client, std::vector<uint8_t>(pushed.begin(), pushed.begin() + half));
  });
  a.f.game.On("Holy_land.Enter", [pushed, half](FakeGameServer& g, const ReceivedRequest& r) {
    // The rest of the pushed frame, then the entry's answer.
    g.SendToClient(r.client, std::vector<uint8_t>(pushed.begin() + half, pushed.end()));
    g.SendToClient(r.client, g.Frame("Holy_land.Enter", EnterAnswer({{1, 1000}})));
  });

  RunHolyLand(a.s);

  EXPECT_TRUE(session::HasLine(a.f.t.ui, "[守护圣地]魔影-恐惧;狂暴了!"));
  EXPECT_TRUE(a.Lines({"[协议]"}).empty());
  EXPECT_EQ(a.Lines({"[守护圣地]"}).back(), "[守护圣地]成功离开了圣地");
}

// Each ending the fixture offers is fired as the battle starts, with reconnect off. The run must
// return within 20,000 ms, send no leave, log no leave line and close its debug file.
TEST(RunHolyLand, ALostLinkOrANewLoginEndsItQuietly) {
  for (const activities::testing::SessionEnding& c : activities::testing::SessionEndings()) {
    SCOPED_TRACE(c.name);
    ActivityFixture a;
    ASSERT_TRUE(a.s);
    ArmHolyLand(a);
    a.Setting("自动重连", false);
    PlayHolyLand(a, {{1, 1000}, {2, 1000}});
    // The session the run was given is kept and checked afterwards, whatever the ending does to
    // a.s.
    std::shared_ptr<session::GameSession> routine_session = a.s;
    // While the battle is fought.
    a.f.game.On("Battle.Start_ready", [&](FakeGameServer&, const ReceivedRequest&) { c.end(a); });
    const int64_t before = a.Now();

    RunHolyLand(routine_session);

    EXPECT_LT(a.Now() - before, 20'000);
    EXPECT_EQ(a.Count("Holy_land.Leave"), 0u);
    EXPECT_TRUE(a.Lines({"[守护圣地]离开圣地"}).empty());
    EXPECT_EQ(routine_session->events.holy_land.ProtocolLogFile, 0);
  }
}

}  // namespace
}  // namespace events
