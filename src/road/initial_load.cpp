#include "road/initial_load.h"

#include <filesystem>
#include <string>
#include <vector>

#include "app/log_writer.h"
#include "app/program_context.h"
#include "link/batch.h"
#include "link/keep_alive.h"
#include "platform/outside_names.h"
#include "platform/services.h"
#include "road/account_settings.h"
#include "road/character_requests.h"
#include "road/load_hooks.h"
#include "web/login_record.h"
#include "web/percent_codec.h"

namespace session {

namespace {

using platform::Panel;
using protocol::BatchItem;
using protocol::MakeBatchItem;

void Refresh(std::initializer_list<Panel> panels) {
  for (Panel panel : panels) platform::Ui().RefreshPanel(panel);
}

// Table order: five batches and the requests that have senders or whose answers
// the load needs before it goes on.
void SendInitialRequests(GameSession& s) {
  auto unlocked = [&s](std::string_view feature) { return FeatureUnlocked(s, feature); };
  std::vector<BatchItem> items;

  if (unlocked("剑道")) items.push_back(MakeBatchItem("Kendo", "Info", "{}"));
  if (unlocked("每日签到")) items.push_back(MakeBatchItem("Checkin", "Get_info", "{}"));
  items.push_back(MakeBatchItem("Open_service_activity", "Info", "{}"));
  if (s.group.group_id > 0 && unlocked("护送运镖")) {
    items.push_back(MakeBatchItem("Convoy", "Get_all_ship", "{}"));
  }
  items.push_back(MakeBatchItem("Town", "Get_players", "{}"));
  SendBatch(s, items, "Town.Get_players", 5);
  SendItemsAndPartnersBatch(s);

  if (unlocked("影界")) items.push_back(MakeBatchItem("Ghost", "Get_all_ghost", "{}"));
  if (unlocked("英雄关卡")) items.push_back(MakeBatchItem("Challenge", "Hero_info", "{}"));
  if (unlocked("魔画")) items.push_back(MakeBatchItem("Paint", "Info", "{}"));
  if (unlocked("角色境界")) items.push_back(MakeBatchItem("Role_realm", "All_role_realm", "{}"));
  items.push_back(MakeBatchItem("Buddy", "Form_info", "{}"));
  SendBatch(s, items, "Buddy.Form_info", 5);

  if (unlocked("邀请袁铭志")) {
    items.push_back(MakeBatchItem("Special_buddy_quest", "Get_all_special_buddy_quest", "{}"));
  }
  if (unlocked("命锁")) items.push_back(MakeBatchItem("Soul", "Get_info", "{}"));
  if (unlocked("江湖风云")) items.push_back(MakeBatchItem("World_situation", "Info", "{}"));
  items.push_back(MakeBatchItem("Player", "Get_all_offline_info", "{}"));
  SendBatch(s, items, "Player.Get_all_offline_info", 3);

  if (unlocked("战兽")) SendAlone(s, "Fight_beast", "All_fight_beasts");

  items.push_back(MakeBatchItem("Side_quest", "Get_no_award_side_quest_list", "{}"));
  items.push_back(MakeBatchItem("Cycle_one_recharge", "Info", "{}"));
  items.push_back(MakeBatchItem("Cycle_count_recharge", "Info", "{}"));
  items.push_back(MakeBatchItem("Cycle_loop_recharge", "Info", "{}"));
  // The second item's answer ends this wait, not the last one's.
  SendBatch(s, items, "Cycle_one_recharge.Info", 3);

  SendAlone(s, "Role", "Get_main_role_data");
  SendAlone(s, "Role", "Get_role_info", RoleIdParams(s.player.role_id));
  RequestCharacterDetails(s, true);
}

// Names are kept as they are (UTF-8 on disk); the whole name must still fit one file name.
std::string SettingsFile(const GameSession& session, const std::string& name) {
  const std::string& server = session.account.ServerID;
  if (!platform::IsSafeFileNamePart(server)) return {};
  const std::string file = "JB_" + server + "_" + name + ".ini";
  if (!platform::IsSafeFileNamePart(file)) return {};
  return (app::Program().run_dir / "Setting" / file).string();
}

}  // namespace

bool FeatureUnlocked(const GameSession& session, std::string_view feature) {
  const protocol::JsonValue table =
      protocol::JsonGetMember(app::Program().data_tables.tables, "FuncList");
  const protocol::JsonValue row = protocol::JsonGetMember(table, feature);
  if (protocol::JsonArrayLength(row) < 4) return false;
  const double required = protocol::JsonAsDouble(protocol::JsonArrayElement(row, 3));
  return static_cast<double>(session.player.func_key) - required >= -0.0000001;
}

std::string AccountSettingsPath(const GameSession& session) {
  if (!platform::IsSafeFileNamePart(session.account.UserID)) return {};
  return SettingsFile(session, session.account.UserID);
}

std::string NicknameSettingsPath(const GameSession& session) {
  const std::string& nickname = session.player.nickname;
  if (platform::IsSafeFileNamePart(nickname)) return SettingsFile(session, nickname);
  // Percent-encoding leaves letters, digits and "%": nothing that can leave the folder.
  return SettingsFile(session, PercentEncode(nickname));
}

bool EnterGameAndLoad(GameSession& s, bool relogin) {
  platform::Ui().SetLogLabel(s.account.ServerID + "." + s.account.player_name);
  app::LogLine(s, "[系统]", "登陆游戏成功");
  app::LogLine(s, "[系统]", "正在读入数据...");

  s.settings.settings_path = AccountSettingsPath(s);
  if (s.settings.settings_path.empty() && platform::IsSafeFileNamePart(s.account.ServerID)) {
    app::LogLine(s, "[错误]", "用户编号不能用于文件名，设置文件按昵称命名");
  }
  SendAlone(s, "Player", "Info");
  std::error_code ec;
  if (s.settings.settings_path.empty() || !std::filesystem::exists(s.settings.settings_path, ec)) {
    s.settings.settings_path = NicknameSettingsPath(s);
  }
  if (s.settings.settings_path.empty()) {
    app::LogLine(s, "[错误]", "服务器编号含有不能用于文件名的字符，设置不能读写");
  }
  WriteLoginRecord(s, s.account, s.player.nickname, std::to_string(s.player.level));
  if (InitialLoadHooks().rebuild_activity_schedule) InitialLoadHooks().rebuild_activity_schedule(s);

  SendInitialRequests(s);

  Refresh({Panel::FormationPickers, Panel::Player, Panel::CountdownLabels, Panel::PartnerLists});
  // A relogin keeps the record, unless the entry before it never got as far as the load.
  if (!relogin || !s.settings.loaded) LoadAccountSettings(s);
  if (s.state != 4) s.state = platform::Ui().StartStopCaption() == "停止挂机" ? 3 : 2;
  Refresh({Panel::BagLists, Panel::StrengthenEquipList, Panel::StrengthenList, Panel::HeroEquipList,
           Panel::SettingsControls});
  app::LogLine(s, "[系统]", "加载设置完成");
  Refresh({Panel::GuildStudyList, Panel::TeamCooperateList});
  protocol::SendKeepAlive(s);
  return true;
}

}  // namespace session
