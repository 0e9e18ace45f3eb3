#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "link/send_and_wait.h"
#include "platform/event_pump.h"
#include "platform/ini_file.h"
#include "road/cross_link.h"
#include "road/enter_game.h"
#include "road/road_fixture.h"
#include "session/settings_access.h"

namespace session {
namespace {

using Frames = std::vector<std::vector<std::string>>;

// The login and the initial load of a character whose features are all unlocked,
// frame by frame as the game server receives them.
const Frames kLoginAndLoad = {
    {"Player.Login"},
    {"Player.Info"},
    {"Kendo.Info", "Checkin.Get_info", "Open_service_activity.Info", "Convoy.Get_all_ship",
     "Town.Get_players"},
    {"Item.Get_all_items", "Item.Get_all_pills", "Role.Get_all_buddies",
     "Skill.Get_all_skills_info"},
    {"Ghost.Get_all_ghost", "Challenge.Hero_info", "Paint.Info", "Role_realm.All_role_realm",
     "Buddy.Form_info"},
    {"Special_buddy_quest.Get_all_special_buddy_quest", "Soul.Get_info", "World_situation.Info",
     "Player.Get_all_offline_info"},
    {"Fight_beast.All_fight_beasts"},
    {"Side_quest.Get_no_award_side_quest_list", "Cycle_one_recharge.Info",
     "Cycle_count_recharge.Info", "Cycle_loop_recharge.Info"},
    {"Role.Get_main_role_data"},
    {"Role.Get_role_info"},
    {"Group.Get_detailed_info"},
    {"Player."},  // the keep-alive: an action the definition does not know
    {"Role.Get_role_info"},
    {"Role.Get_role_info"},
    {"Friend.Get_friend_list"},
    {"Awake.All_awake"},
    {"Awake.Forge_info"},
    {"Role.Get_module_fighter_num"},
};

// The opening packet (si 7) and Player.Login of the fixture's game page, written
// out by hand in the wire's order of the message's fields.
const std::vector<uint8_t> kLoginBytes = {
    0x04, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00,  // opening packet
    0x33, 0x00, 0x00, 0x00, 0xBB, 0x01,              // length 51, Player, Login
    0x00, 0xF1, 0x53, 0x65, 0x00, 0x00, 0x00, 0x00,  // unixtime 1700000000
    0x00, 0x10, 0x5E, 0x5F, 0x00, 0x00, 0x00, 0x00,  // platform_regdate 1600000000
    0x00, 0x00,                                      // client ""
    0x06, 0x00, 'a',  'b',  'c',  '1',  '2',  '3',   // hashcode
    0x06, 0x00, 'p',  'o',  'r',  't',  'a',  'l',   // source
    0x04, 0x00, 'h',  'e',  'r',  'o',               // username
    0x03, 0x00, 0x00, 0x00,                          // mix_id
    0x00,                                            // addicted
    0x00, 0x00, 0x00, 0x00,                          // trailer
};

std::vector<int> RoleInfoIds(const testing_support::FakeGameServer& server, int from_frame) {
  std::vector<int> ids;
  for (const auto& r : server.requests()) {
    if (r.frame >= from_frame && r.Key() == "Role.Get_role_info") {
      ids.push_back(protocol::JsonMemberInt(r.fields, "role_id"));
    }
  }
  return ids;
}

TEST(MainRoad, StoredLoginToLoadedCharacterThenReloginThenCrossLink) {
  RoadFixture f;
  ASSERT_TRUE(f.loaded);
  PlayCharacter(f.game, Character{});
  f.web.Serve("/game.php", testing_support::WebAnswer{
                               200,
                               {{"Set-Cookie", "_viz_auth_time_=1700000100; Path=/"},
                                {"Set-Cookie", "_viz_auth_code_=fresh; Path=/"}},
                               GamePage(f.game.port(), "127.0.0.1:" + std::to_string(f.web.port()) +
                                                           "/game.php")});
  // The account's own settings file switches automatic reconnect on.
  const std::filesystem::path settings = f.t.RunDir() / "Setting" / "JB_S12_10086.ini";
  platform::IniWrite(settings, "基本设置", "自动重连", "真");
  platform::IniWrite(settings, "关机", "自动关机", "真");

  GameSession record = f.LoginRecord();
  const std::shared_ptr<GameSession> blank = f.Current();
  bool expired = false;
  QuickLogin(record, expired);

  // The page was fetched with the cookie made from the stored ticket.
  ASSERT_EQ(f.web.RequestsTo("/game.php").size(), 1u);
  EXPECT_EQ(f.web.RequestsTo("/game.php")[0].Cookie(),
            "_viz_auth_keep_=1; _viz_auth_user_=10086; _viz_auth_time_=1700000000; "
            "_viz_auth_fcm_=0; _viz_auth_code_=c0de;");
  EXPECT_FALSE(expired);
  // The policy request went to the policy port, the login to the game port.
  EXPECT_EQ(f.game.policy_requests(),
            std::vector<std::string>{std::string("<policy-file-request/>", 22) + '\0'});
  const std::vector<uint8_t> sent = f.game.ReceivedBytes(0);
  ASSERT_GE(sent.size(), kLoginBytes.size());
  EXPECT_EQ(std::vector<uint8_t>(sent.begin(), sent.begin() + kLoginBytes.size()), kLoginBytes);
  EXPECT_EQ(FrameKeys(f.game), kLoginAndLoad);
  EXPECT_EQ(RoleInfoIds(f.game, 0), (std::vector<int>{1, 1, 2}));

  // A new session, in game, named in the log label, with its settings.
  std::shared_ptr<GameSession> s = f.Current();
  ASSERT_NE(s, blank);
  EXPECT_EQ(s->state, 2);
  EXPECT_EQ(s->player.player_id, 9007199254740993);
  EXPECT_EQ(s->account.Time, "1700000100");
  EXPECT_EQ(s->account.Code, "fresh");
  EXPECT_EQ(s->timers.pass_countdown, 180);
  EXPECT_EQ(f.t.ui.log_label, "S12.hero");
  EXPECT_EQ(f.t.ui.login_window_calls, (std::vector<std::string>{"hide", "close"}));
  EXPECT_EQ(s->settings.settings_path, settings.string());
  EXPECT_TRUE(SettingBool(s->settings, "自动重连"));
  EXPECT_EQ(f.t.context().globals.auto_shutdown, 1);
  const std::string loginlist = f.t.context().globals.loginlist_path;
  EXPECT_EQ(platform::IniRead(loginlist, "_S12.10086", "Nick"), "英雄");
  EXPECT_EQ(platform::IniRead(loginlist, "_S12.10086", "Level"), "45");
  for (const char* line : {"[系统]开始进入游戏", "[系统]登陆游戏成功", "[系统]正在读入数据...",
                           "[系统]加载设置完成", "[系统]读入数据完成"}) {
    EXPECT_TRUE(HasLine(f.t.ui, line)) << line;
  }

  // The server drops the game link while a request waits for its answer.
  const int login_frames = f.game.frames_received();
  f.t.ui.runs.clear();
  f.game.On("Player.Check", [](testing_support::FakeGameServer& server,
                               const testing_support::ReceivedRequest&) { server.CloseClients(); });
  const int64_t before = f.Now();
  EXPECT_EQ(protocol::SendRequestAndWait(*s, "Player", "Check", "{}",
                                         protocol::WaitOptions().Timeout(120)),
            1);
  // The wait ended with the link, not with its 120 s; the relogin ran inside it.
  EXPECT_LT(f.Now() - before, 120000);
  EXPECT_TRUE(HasLine(f.t.ui, "[错误]掉线了,假"));
  EXPECT_TRUE(HasLine(f.t.ui, "[调试]Player<->Check:{}"));
  EXPECT_TRUE(HasLine(f.t.ui, "[系统]重新登录完成"));
  EXPECT_FALSE(f.t.ui.relogin_enabled.empty());
  EXPECT_TRUE(f.t.ui.relogin_enabled.back());
  EXPECT_EQ(f.Current(), s);
  EXPECT_EQ(s->state, 2);
  // Without the portal: only the game page again, then the same login and load.
  EXPECT_EQ(f.web.requests().size(), 2u);
  EXPECT_EQ(f.game.policy_requests().size(), 2u);
  Frames again = FrameKeys(f.game, login_frames + 1);  // past the Player.Check
  EXPECT_EQ(again, kLoginAndLoad);

  // A cross-server event needs its link.
  f.game.Reply("Player.Get_cross_server_id", "Player.Get_cross_server_id",
               "{'activities':[{'sid':55,'index':10},{'sid':77,'index':9}]}");
  f.game.Reply("Player.Get_cross_login_info", "Player.Get_cross_login_info",
               "{'info':'tick-9','time':'1700000200','hash':'h-9'}");
  f.game.Reply("Player.Cross_login", "Player.Cross_login", "{'status':1}");
  EnsureCrossServerLink(s, 9);
  EXPECT_EQ(s->cross_state, 2);
  EXPECT_TRUE(HasLine(f.t.ui, "[跨服]登录成功"));
  const testing_support::ReceivedRequest& login = f.game.requests().back();
  ASSERT_EQ(login.Key(), "Player.Cross_login");
  EXPECT_EQ(f.game.OpeningId(login.client), 77);
  EXPECT_EQ(protocol::JsonMemberText(login.fields, "info"), "tick-9");
  EXPECT_EQ(protocol::JsonMemberText(login.fields, "time"), "1700000200");
  EXPECT_EQ(protocol::JsonMemberText(login.fields, "hash"), "h-9");
  // The game link is still the one that logged in again.
  EXPECT_EQ(f.game.OpeningId(login.client - 1), 7);
}

TEST(MainRoad, ExpiredStoredLoginIsForgotten) {
  RoadFixture f;
  ASSERT_TRUE(f.loaded);
  f.web.Serve("/game.php", "<p>您的登录信息无效或者已过期</p>");
  const std::string user_ini = f.t.context().globals.user_ini_path;
  platform::IniWrite(user_ini, "_3.player@test", "Time", "1700000000");
  GameSession record = f.LoginRecord();
  const std::shared_ptr<GameSession> before = f.Current();
  bool expired = false;
  QuickLogin(record, expired);

  EXPECT_TRUE(expired);
  EXPECT_TRUE(HasLine(f.t.ui, "[错误]登录信息无效或者已过期"));
  EXPECT_EQ(record.account.Time, "");
  EXPECT_EQ(record.account.Cookies, "");
  EXPECT_TRUE(platform::IniDocument::Load(user_ini).HasKey("_3.player@test", "Time"));
  EXPECT_EQ(platform::IniRead(user_ini, "_3.player@test", "Time", "missing"), "");
  // No game entry was made.
  EXPECT_EQ(f.Current(), before);
  EXPECT_EQ(f.game.clients(), 0);
  EXPECT_TRUE(f.game.policy_requests().empty());
}

}  // namespace
}  // namespace session
