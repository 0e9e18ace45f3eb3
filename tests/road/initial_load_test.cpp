/*
 * Exercises the initial load that follows a game login. Each case builds its own RoadFixture with
 * a fake game server, puts a character in play and logs a session in through LoggedIn. It then
 * calls EnterGameAndLoad and checks three things: the request keys the server received, grouped by
 * frame (FrameKeys); the session's state and settings; and the fixture UI's log lines and panel
 * refreshes. Because every case makes a fresh fixture, nothing carries from one case to the next
 * except the process-wide InitialLoadHooks, which the relogin test clears after use.
 */
#include "road/initial_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/event_pump.h"
#include "platform/ini_file.h"
#include "road/load_hooks.h"
#include "road/login_reset.h"
#include "road/road_fixture.h"
#include "session/settings_access.h"

namespace session {
namespace {

using Frames = std::vector<std::vector<std::string>>;

// The session after a game login, before its load.
std::shared_ptr<GameSession> LoggedIn(RoadFixture& f, const Character& c) {
  // The fake server is given the character before the session connects.
  PlayCharacter(f.game, c);
  std::shared_ptr<GameSession> s = ConnectedSession(f);
  // A null session passes straight through, so each caller's ASSERT_TRUE reports the failing case
  // by name.
  if (!s) return nullptr;
  // State 1 is set by hand to mark a session that is logged in but not loaded. The tests expect
  // the load to move it to 2, 3 or 4.
  s->state = 1;
  s->account.player_name = "hero";
  // false takes the first-login path, which per login_reset_test also clears the user's setting
  // lists.
  ResetSessionForLogin(*s, false);
  return s;
}

// Counts only frames made of this one key, i.e. requests sent on their own. For example, frames
// {{"A","B"},{"A"},{"A"}} give 2 for "A".
int AloneCount(const Frames& frames, const std::string& key) {
  return static_cast<int>(std::count(frames.begin(), frames.end(), std::vector<std::string>{key}));
}

// Matches the key anywhere, batched or alone, so a not_sent key also fails the test if it rides
// inside a batch.
bool Sent(const Frames& frames, const std::string& key) {
  return std::any_of(frames.begin(), frames.end(), [&](const std::vector<std::string>& frame) {
    return std::find(frame.begin(), frame.end(), key) != frame.end();
  });
}

TEST(InitialLoad, FeatureGatesChooseTheRequests) {
  struct Case {
    const char* name;
    int func_key;
    int group_id;
    std::string group_name;
    Frames batches;                     // the five batch frames
    std::vector<std::string> alone;     // gated requests sent alone
    std::vector<std::string> not_sent;  // gated requests left out
  };
  // With every gate shut, frames 2 and 3 shrink to one ungated key each. That is why the batch
  // filter below also keeps those two single-key frames.
  const Frames kAllLocked = {
      {"Open_service_activity.Info", "Town.Get_players"},
      {"Item.Get_all_items", "Item.Get_all_pills", "Role.Get_all_buddies",
       "Skill.Get_all_skills_info"},
      {"Buddy.Form_info"},
      {"Player.Get_all_offline_info"},
      {"Side_quest.Get_no_award_side_quest_list", "Cycle_one_recharge.Info",
       "Cycle_count_recharge.Info", "Cycle_loop_recharge.Info"},
  };
  // Frames 0, 2 and 3 gain their gated requests over kAllLocked; frames 1 and 4 are the same in
  // both.
  const Frames kNoGuild = {
      {"Kendo.Info", "Checkin.Get_info", "Open_service_activity.Info", "Town.Get_players"},
      kAllLocked[1],
      {"Ghost.Get_all_ghost", "Challenge.Hero_info", "Paint.Info", "Role_realm.All_role_realm",
       "Buddy.Form_info"},
      {"Special_buddy_quest.Get_all_special_buddy_quest", "Soul.Get_info", "World_situation.Info",
       "Player.Get_all_offline_info"},
      kAllLocked[4],
  };
  // The first case has a guild but func_key 5, so the guild request stays out. The second has
  // func_key 10 but no guild: Group.Get_detailed_info and Convoy.Get_all_ship stay out while the
  // other gated requests go out alone.
  const Case cases[] = {
      {"below every key",
       5,
       3,
       "青龙帮",
       kAllLocked,
       {},
       {"Fight_beast.All_fight_beasts", "Group.Get_detailed_info", "Friend.Get_friend_list",
        "Awake.All_awake", "Awake.Forge_info", "Convoy.Get_all_ship"}},
      {"unlocked, no guild",
       10,
       0,
       "",
       kNoGuild,
       {"Fight_beast.All_fight_beasts", "Friend.Get_friend_list", "Awake.All_awake",
        "Awake.Forge_info"},
       {"Convoy.Get_all_ship", "Group.Get_detailed_info"}},
  };
  for (const Case& c : cases) {
    RoadFixture f;
    ASSERT_TRUE(f.loaded);
    Character character;
    character.func_key = c.func_key;
    character.group_id = c.group_id;
    std::shared_ptr<GameSession> s = LoggedIn(f, character);
    ASSERT_TRUE(s) << c.name;
    s->group.group_name = c.group_name;
    EXPECT_TRUE(EnterGameAndLoad(*s)) << c.name;

    Frames batches;
    for (const auto& frame : FrameKeys(f.game)) {
      // Keeps multi-key frames and the two single-key batch remnants. Other single frames, such as
      // the login, retries, gated lone requests and keep-alives, are left out.
      if (frame.size() > 1 || frame == Frames::value_type{"Buddy.Form_info"} ||
          frame == Frames::value_type{"Player.Get_all_offline_info"}) {
        batches.push_back(frame);
      }
    }
    EXPECT_EQ(batches, c.batches) << c.name;
    const Frames frames = FrameKeys(f.game);
    // Exactly 1: a gated lone request that is sent twice fails as well.
    for (const std::string& key : c.alone) EXPECT_EQ(AloneCount(frames, key), 1) << c.name << key;
    for (const std::string& key : c.not_sent) EXPECT_FALSE(Sent(frames, key)) << c.name << key;
  }
}

TEST(InitialLoad, RetriesAskAgainWhileTheAnswerIsMissing) {
  struct Case {
    const char* name;
    bool buddies;  // Role.Get_all_buddies answered
    bool bag;      // Item.Get_all_items answered
    int bag_size;
    int buddy_retries;
    int item_retries;
  };
  // Five bag entries count as an answer and four do not. Each unanswered request is asked again
  // exactly five times.
  const Case cases[] = {
      {"both answered", true, true, 60, 0, 0},
      {"bag of 5 is enough", true, true, 5, 0, 0},
      {"bag of 4 is asked again", true, true, 4, 0, 5},
      {"never answered", false, false, 0, 5, 5},
  };
  for (const Case& c : cases) {
    RoadFixture f;
    Character character;
    character.buddies = c.buddies;
    character.bag = c.bag;
    character.bag_size = c.bag_size;
    std::shared_ptr<GameSession> s = LoggedIn(f, character);
    ASSERT_TRUE(s) << c.name;
    // Clock reading before the load, for the lower bound on its duration below. For example,
    // "never answered" has 10 retries, so at least 10000 ms must pass.
    const int64_t start = f.Now();
    EnterGameAndLoad(*s);
    const Frames frames = FrameKeys(f.game);
    EXPECT_EQ(AloneCount(frames, "Role.Get_all_buddies"), c.buddy_retries) << c.name;
    EXPECT_EQ(AloneCount(frames, "Item.Get_all_items"), c.item_retries) << c.name;
    // Each retry pauses a second after its wait.
    EXPECT_GE(f.Now() - start, 1000 * (c.buddy_retries + c.item_retries)) << c.name;
    // The load still ends in state 2 after every retry is used up.
    EXPECT_EQ(s->state, 2) << c.name;
  }
}

TEST(InitialLoad, SettingsFileIsTheAccountsOrElseTheNicknames) {
  struct Case {
    const char* name;
    std::string user_id;
    bool account_file;
    std::string nickname;
    std::string file;
    bool user_id_refused;  // the "[错误]" line about the UserID
  };
  // A 252-byte UserID. With "JB_S12_" and ".ini" around it, the whole name is 263 bytes.
  const std::string too_long(84 * 3, 'x');  // a part that fits, a whole name that does not
  // The account's file is used only when it exists and its UserID is usable in a file name;
  // otherwise the nickname names the file. A blank and a hyphen stay as they are, while '<', '>'
  // and '/' become %3C, %3E and %2F.
  const Case cases[] = {
      {"account's file", "10086", true, "英雄", "JB_S12_10086.ini", false},
      {"a Chinese UserID names its file as it is", "玩家10001", true, "云中鹤",
       "JB_S12_玩家10001.ini", false},
      {"nickname's file", "10086", false, "英雄", "JB_S12_英雄.ini", false},
      {"Chinese UserID without a file: the nickname's", "玩家10001", false, "云中鹤",
       "JB_S12_云中鹤.ini", false},
      {"blank in the nickname", "10086", false, "a b-c", "JB_S12_a b-c.ini", false},
      {"a nickname that would leave the folder is percent-encoded", "10086", false, "<h1>大</h1>",
       "JB_S12_%3Ch1%3E%B4%F3%3C%2Fh1%3E.ini", false},
      {"a UserID with a path separator", "玩家/..", false, "云中鹤", "JB_S12_云中鹤.ini", true},
      {"a UserID with a control character", "玩家	1", true, "云中鹤", "JB_S12_云中鹤.ini",
       true},
      {"a UserID too long for the whole name", too_long, false, "云中鹤", "JB_S12_云中鹤.ini",
       true},
  };
  for (const Case& c : cases) {
    RoadFixture f;
    Character character;
    character.nickname = c.nickname;
    std::shared_ptr<GameSession> s = LoggedIn(f, character);
    ASSERT_TRUE(s) << c.name;
    s->account.UserID = c.user_id;
    const std::filesystem::path folder = f.t.RunDir() / "Setting";
    // The file is also written for refused UserIDs, so those cases show it is never read.
    if (c.account_file) {
      // Named after the UserID as it is, even where that name is refused.
      const std::filesystem::path own = folder / ("JB_S12_" + c.user_id + ".ini");
      platform::IniWrite(own, "基本设置", "重连间隔", "7");
      platform::IniWrite(own, "基本设置", "自动重连", "真");
    }
    EnterGameAndLoad(*s);
    EXPECT_EQ(s->settings.settings_path, (folder / c.file).string()) << c.name;
    // When the account's file is not used, the nickname's file is used instead. The test never
    // writes that file, so the keys read as 0 and false.
    const bool read_own = c.account_file && !c.user_id_refused;
    EXPECT_EQ(SettingInt(s->settings, "重连间隔"), read_own ? 7 : 0) << c.name;
    EXPECT_EQ(SettingBool(s->settings, "自动重连"), read_own) << c.name;
    // The label comes from the player name set in LoggedIn, whichever file is chosen.
    EXPECT_EQ(f.t.ui.log_label, "S12.hero") << c.name;
    std::vector<std::string> errors;
    // Only "[错误]" lines are compared: a refused UserID yields exactly one line and an accepted one
    // yields none.
    for (const std::string& line : LogLines(f.t.ui)) {
      if (line.starts_with("[错误]")) errors.push_back(line);
    }
    EXPECT_EQ(errors, c.user_id_refused ? std::vector<std::string>{"[错误]用户编号不能用于文件名，"
                                                                   "设置文件按昵称命名"}
                                        : std::vector<std::string>{})
        << c.name;
  }
}

TEST(InitialLoad, EndStateFollowsTheStartStopButtonUnlessTheLinkWasLost) {
  struct Case {
    const char* name;
    std::string caption;
    bool drop_link;
    int state;
  };
  // The caption alone picks 2 or 3. A link lost during the load gives 4 even with the 3 caption.
  const Case cases[] = {
      {"loop off", "开始挂机", false, 2},
      {"loop on", "停止挂机", false, 3},
      {"link lost during the load", "停止挂机", true, 4},
  };
  for (const Case& c : cases) {
    RoadFixture f;
    f.t.ui.start_stop_caption = c.caption;
    std::shared_ptr<GameSession> s = LoggedIn(f, Character{});
    ASSERT_TRUE(s) << c.name;
    if (c.drop_link) {
      // The link closes in the middle of the load, at the first batch's skill request.
      f.game.On("Skill.Get_all_skills_info",
                [](testing_support::FakeGameServer& server,
                   const testing_support::ReceivedRequest&) { server.CloseClients(); });
    }
    // Cleared after LoggedIn, so only the load's own refreshes are compared.
    f.t.ui.refreshes.clear();
    EXPECT_TRUE(EnterGameAndLoad(*s)) << c.name;
    EXPECT_EQ(s->state, c.state) << c.name;
    // Every step ran to the end.
    EXPECT_TRUE(HasLine(f.t.ui, "[系统]加载设置完成")) << c.name;
    // The load's own refreshes in order; the router redraws the player panel after
    // answers too, and the friend pickers follow their own request.
    using platform::Panel;
    const std::vector<Panel> panels = {Panel::FormationPickers,    Panel::CountdownLabels,
                                       Panel::PartnerLists,        Panel::BagLists,
                                       Panel::StrengthenEquipList, Panel::StrengthenList,
                                       Panel::HeroEquipList,       Panel::SettingsControls,
                                       Panel::GuildStudyList,      Panel::TeamCooperateList};
    std::vector<Panel> shown;
    const std::vector<Panel>& all = f.t.ui.refreshes;
    for (Panel p : all) {
      if (p != Panel::Player && p != Panel::CountdownTick && p != Panel::FriendPickers) {
        shown.push_back(p);
      }
    }
    // Player is expected right after FormationPickers. The second assertion keeps the dereference
    // inside the vector.
    const auto pickers = std::find(all.begin(), all.end(), Panel::FormationPickers);
    ASSERT_NE(pickers, all.end()) << c.name;
    ASSERT_NE(pickers + 1, all.end()) << c.name;
    EXPECT_EQ(*(pickers + 1), Panel::Player) << c.name;
    EXPECT_EQ(shown, panels) << c.name;
  }
}

TEST(InitialLoad, ReloginKeepsTheSettingsButNamesTheFileAgain) {
  RoadFixture f;
  std::shared_ptr<GameSession> s = LoggedIn(f, Character{});
  ASSERT_TRUE(s);
  const std::filesystem::path file = f.t.RunDir() / "Setting" / "JB_S12_10086.ini";
  platform::IniWrite(file, "基本设置", "自动重连", "真");
  // A stale path; the relogin load must name the account's file again.
  s->settings.settings_path = "/elsewhere/picked.ini";
  // The entry before read a file (an entry that never did is loaded by its relogin).
  s->settings.loaded = true;
  int schedules = 0;
  // The hook captures a local by reference, so it is cleared before that local goes out of scope.
  InitialLoadHooks().rebuild_activity_schedule = [&schedules](GameSession&) { ++schedules; };
  EnterGameAndLoad(*s, true);
  InitialLoadHooks().rebuild_activity_schedule = nullptr;
  EXPECT_EQ(s->settings.settings_path, file.string());
  // The file says 真, but a loaded entry keeps its settings instead of reading the file again.
  EXPECT_FALSE(SettingBool(s->settings, "自动重连"));
  EXPECT_EQ(schedules, 1);
  EXPECT_EQ(s->state, 2);
  // The relogin load writes the nickname into the login list under the account's section.
  EXPECT_EQ(platform::IniRead(f.t.context().globals.loginlist_path, "_S12.10086", "Nick"), "英雄");
}

}  // namespace
}  // namespace session
