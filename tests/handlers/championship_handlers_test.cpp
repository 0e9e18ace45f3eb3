/*
 * Checks the championship response handler. For each action it compares the event block's six
 * numbers, its channel list kept as text, and the log lines against the values set before the
 * call. Cases state only the fields they change, by patching a copy of kBefore through With. A
 * second test rewrites the loaded enum definitions to show that status texts are chosen by those
 * values rather than by fixed numbers.
 */
#include "handlers/championship_handlers.h"

#include <gtest/gtest.h>

#include "handler_test_util.h"

namespace handlers {
namespace {

using testing::Answer;
using testing::HandlerProgram;
using testing::Text;

// The player's own id; Prepare stores it so Notify_battle_vs can tell whether the player is among
// the fighters.
constexpr int64_t kOwnId = 4503599627370497;

// The championship words, the channel list as text.
struct Words {
  int32_t window, side, win_side, fight_flag, points, fight_status;
  std::string channel;
  bool operator==(const Words&) const = default;
};

// Reads the block back in the same field order as Words, rendering channel_list through Text so it
// compares as a string.
Words Read(const session::GameSession& s) {
  const session::ChampionshipBlock& b = s.events.championship;
  return {b.window, b.championship_side, b.win_side,          b.fight_flag,
          b.points, b.fight_status,      Text(b.channel_list)};
}

void PrintTo(const Words& w, std::ostream* os) {
  *os << "{wait " << w.window << " side " << w.side << " win " << w.win_side << " fight "
      << w.fight_flag << " points " << w.points << " status " << w.fight_status << " channel "
      << w.channel << "}";
}

// Distinct values that no case's answer carries, so an unexpected write always changes the
// comparison.
const Words kBefore{5, 6, 7, 8, 9, 10, R"({"old":1})"};

void Prepare(session::GameSession& s) {
  s.player.player_id = kOwnId;
  session::ChampionshipBlock& b = s.events.championship;
  b.window = kBefore.window;
  b.championship_side = kBefore.side;
  b.win_side = kBefore.win_side;
  b.fight_flag = kBefore.fight_flag;
  b.points = kBefore.points;
  b.fight_status = kBefore.fight_status;
  b.channel_list = Answer("{'old':1}");
}

// Copies kBefore and applies the change. For example, setting points to 350 gives {5, 6, 7, 8,
// 350, 10, old channel}.
Words With(std::function<void(Words&)> change) {
  Words w = kBefore;
  change(w);
  return w;
}

TEST(ChampionshipHandlers, EachActionWritesTheEventWords) {
  HandlerProgram h;
  struct Case {
    const char* name;
    const char* action;
    const char* answer;
    Words words;
    std::vector<std::string> log;
  };
  // Builds the expected words for a fight case, where only fight_status moves to the answer's
  // status.
  const auto status = [](int32_t value) { return With([=](Words& w) { w.fight_status = value; }); };
  // Fight_player and Fight_boss share one set of texts; a status without a text is appended to the
  // failure line, as 7 shows, and a missing status reads as 0. Join, Notify_end and Notify_points
  // read a missing member as 0, and both end notices set window to -1. Notify_battle_vs logs the
  // two nicks only when the own id's digits occur in a fighter's pid, even inside a longer one.
  // The last case differs from Notify_end only in case and changes nothing.
  const Case cases[] = {
      {"challenge sent", "Fight_player", "{'status':0}", status(0), {"[与谁争锋]发起挑战成功"}},
      {"challenge failed", "Fight_player", "{'status':1}", status(1), {"[与谁争锋]发起挑战失败"}},
      {"opponent fighting",
       "Fight_player",
       "{'status':2}",
       status(2),
       {"[与谁争锋]发起挑战失败,对方正在战斗中"}},
      {"opponent protected",
       "Fight_player",
       "{'status':3}",
       status(3),
       {"[与谁争锋]发起挑战失败,对方复活保护中"}},
      {"opponent offline",
       "Fight_player",
       "{'status':4}",
       status(4),
       {"[与谁争锋]发起挑战失败,对方离线，无法挑战"}},
      {"unnamed status", "Fight_player", "{'status':7}", status(7), {"[与谁争锋]发起挑战失败7"}},
      {"boss, the player texts",
       "Fight_boss",
       "{'status':3}",
       status(3),
       {"[与谁争锋]发起挑战失败,对方复活保护中"}},
      {"no status reads as success", "Fight_boss", "{}", status(0), {"[与谁争锋]发起挑战成功"}},
      {"joined",
       "Join",
       "{'championship_side':1}",
       With([](Words& w) { w.side = 1; }),
       {"[与谁争锋]加入成功"}},
      {"joined without a side",
       "Join",
       "{}",
       With([](Words& w) { w.side = 0; }),
       {"[与谁争锋]加入成功"}},
      {"ended",
       "Notify_end",
       "{'win_side':2}",
       With([](Words& w) {
         w.win_side = 2;
         // The end notice closes the window whichever side won.
         w.window = -1;
       }),
       {"[与谁争锋]结束"}},
      {"ended without a side",
       "Notify_end",
       "{}",
       With([](Words& w) {
         w.win_side = 0;
         w.window = -1;
       }),
       {"[与谁争锋]结束"}},
      {"top three", "Notify_top_three", "{}", With([](Words& w) { w.window = -1; }), {}},
      {"fight", "Notify_fight", "{}", With([](Words& w) { w.fight_flag = 0; }), {}},
      {"points",
       "Notify_points",
       "{'points':350}",
       With([](Words& w) { w.points = 350; }),
       {"[与谁争锋]积分:350"}},
      {"points missing",
       "Notify_points",
       "{}",
       With([](Words& w) { w.points = 0; }),
       {"[与谁争锋]积分:0"}},
      {"quick channel",
       "Quick_channel",
       "{'anonymous_list':[]}",
       With([](Words& w) { w.channel = R"({"anonymous_list":[]})"; }),
       {}},
      {"anonymous list changed",
       "Notify_change_anonymous",
       "{'anonymous_list':[{'points':3,'nick':'丙','pid':5}]}",
       With([](Words& w) {
         w.channel = R"({"anonymous_list":[{"points":3,"nick":"丙","pid":5}]})";
       }),
       {}},
      {"own battle",
       "Notify_battle_vs",
       "{'vs':[{'pid':7,'nick':'甲'},{'pid':4503599627370497,'nick':'乙'}]}",
       kBefore,
       {"[与谁争锋]甲-VS-乙"}},
      {"others' battle",
       "Notify_battle_vs",
       "{'vs':[{'pid':7,'nick':'甲'},{'pid':8,'nick':'乙'}]}",
       kBefore,
       {}},
      // The id's digits inside a longer number also count.
      {"digits inside a longer id",
       "Notify_battle_vs",
       "{'vs':[{'pid':45035996273704971,'nick':'甲'},{'pid':8,'nick':'乙'}]}",
       kBefore,
       {"[与谁争锋]甲-VS-乙"}},
      {"no fighters", "Notify_battle_vs", "{}", kBefore, {}},
      {"close channel", "Close_quick_channel", "{}", kBefore, {}},
      {"kill boss", "Get_kill_boss", "{}", kBefore, {}},
      {"rank list", "Get_rank_list", "{}", kBefore, {}},
      {"leave", "Leave", "{}", kBefore, {}},
      {"rank", "Notify_change_rank", "{}", kBefore, {}},
      {"top", "Notify_change_top", "{}", kBefore, {}},
      {"health", "Notify_crt_health", "{}", kBefore, {}},
      {"group points", "Notify_group_points", "{'points':5}", kBefore, {}},
      {"someone joined", "Notify_join", "{}", kBefore, {}},
      {"unknown action", "notify_end", "{'win_side':2}", kBefore, {}},
  };
  // Each case reassigns a blank session before Prepare, so no write from an earlier case carries
  // over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session::GameSession& s = h.Session();
    s = session::GameSession();
    Prepare(s);
    h.program.ui.runs.clear();
    HandleChampionshipResponse(s, c.action, Answer(c.answer));
    EXPECT_EQ(Read(s), c.words);
    EXPECT_EQ(testing::LogLines(h.program.ui), c.log);
  }
}

// The texts follow the loaded definition's values, not fixed numbers.
TEST(ChampionshipHandlers, StatusTextsFollowTheLoadedConstants) {
  HandlerProgram h;
  // The enum table lives in the program's loaded definitions, which the handler reads at call
  // time.
  protocol::JsonValue& enums = app::Program().definitions.Enum;
  // Moving success to 9 and offline to 0 turns status 0, which the first test shows as success,
  // into the offline text.
  protocol::JsonSetMember(enums, "Championship.FIGHT_PLAYER_STATUS_SUCC", 9);
  protocol::JsonSetMember(enums, "Championship.FIGHT_PLAYER_STATUS_OFFLINE", 0);
  session::GameSession& s = h.Session();
  HandleChampionshipResponse(s, "Fight_player", Answer("{'status':9}"));
  HandleChampionshipResponse(s, "Fight_player", Answer("{'status':0}"));
  EXPECT_EQ(testing::LogLines(h.program.ui),
            (std::vector<std::string>{"[与谁争锋]发起挑战成功",
                                      "[与谁争锋]发起挑战失败,对方离线，无法挑战"}));
  // The stored status is the raw number from the last answer.
  EXPECT_EQ(s.events.championship.fight_status, 0);
}

}  // namespace
}  // namespace handlers
