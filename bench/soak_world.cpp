#include "soak_world.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "app/program_context.h"
#include "autoplay/pass_routines.h"
#include "platform/ini_file.h"
#include "platform/services.h"
#include "session/setting_rows.h"

namespace soak {

bool NotPlaying() {
  const auto s = app::HasProgram() ? app::Program().session : nullptr;
  return !s || s->state != 3;
}

namespace {

// Every feature a routine's gate asks for, all open from func_key 10.
constexpr const char* kFeatures[] = {
    "伙伴训练", "兔帮踢馆", "剑心",     "剑气之争", "剑道",     "助阵",     "华山论剑",
    "名人堂",   "命锁",     "多人副本", "守护圣地", "巅峰对决", "影界",     "悬赏",
    "战兽",     "扫荡关卡", "护送运镖", "招财神符", "排行榜",   "斩妖",     "日常助手",
    "晓月洞天", "根骨",     "每日签到", "比武场",   "江湖风云", "熔炼炉",   "礼券商人",
    "秘籍领悟", "练功",     "绝望之地", "英雄关卡", "试炼",     "越狱兔",   "跨服战场",
    "采金热",   "队伍配合", "阵印",     "魔画",     "黑市",     "角色境界", "邀请袁铭志",
    "帮派",     "好友",     "与谁争锋", "装备",     "宝藏秘境"};

// The timed events of the day by their activity number, each with a window of its own:
// the n-th from 06:00 game time on, every hour, 55 minutes long (a pass with its battles
// fought to the runner's bound lasts about an hour); the twin dragons and the
// peak duel come twice, on this server (1, 4) and across servers (10, 8). The peak duel
// has no window in the table; the server's notifications alone open and close it.
constexpr int kEvents[] = {0, 1, 2, 3, 4, 6, 11, 12, 17, 18, 8, 10};
constexpr int kFirstWindowMinute = 6 * 60;
constexpr int kWindowEveryMinutes = 60;
constexpr int kWindowMinutes = static_cast<int>(kEventWindowMs / 60'000);
// The guild school opens after the last of them.
constexpr int kSchoolMinute =
    kFirstWindowMinute + kWindowEveryMinutes * static_cast<int>(std::size(kEvents));

constexpr int kMailMinute = 5 * 60;

constexpr int64_t kGameOffsetSeconds = 8 * 3600;

void SetTable(protocol::JsonValue& tables, const char* name, const std::string& rows) {
  protocol::JsonValue table;
  protocol::JsonParse(table, rows);
  protocol::JsonSetMember(tables, name, table);
}

int WindowStart(size_t n) { return kFirstWindowMinute + kWindowEveryMinutes * static_cast<int>(n); }

// ConfigActivity: one row per activity number up to the highest, with a window for the
// scheduled ones, held every day.
std::string ScheduleTable() {
  std::string rows = "[";
  for (int kind = 0; kind <= 18; ++kind) {
    std::string windows;
    for (size_t n = 0; n < std::size(kEvents); ++n) {
      if (kEvents[n] != kind || kind == 4 || kind == 8) continue;
      const int start = WindowStart(n);
      char window[48];
      std::snprintf(window, sizeof window, "[%d,%d,%d]", start / 60, start % 60,
                    kWindowMinutes * 60);
      windows = window;
    }
    char row[48];
    std::snprintf(row, sizeof row, "%s[%d,\"\",[", kind ? "," : "", kind);
    rows.append(row).append(windows).append("],[-1],0,0,0]");
  }
  return rows + "]";
}

}  // namespace

bool IsEventRoutine(const std::string& name) {
  if (name == "RunCrossContest" || name == "RunPanning") return true;
  for (const autoplay::PassRoutine& slot : autoplay::TimedEventRoutines()) {
    if (name == slot.name) return true;
  }
  return false;
}

void TurnOnEveryRoutine(const std::filesystem::path& settings_file) {
  for (const session::SettingRow& row : session::BasicSettingRows()) {
    if (row.kind == session::SettingKind::kBool && std::string_view(row.key).starts_with("自动")) {
      platform::IniWrite(settings_file, "基本设置", row.key, "真");
    }
  }
  // What the routines choose from: the first city stage to sweep, the partner's base
  // skills, the rag to sell, the sword to strengthen; the city sweeps keep 30 stamina back,
  // which pays for one fight in the treasure realm.
  platform::IniWrite(settings_file, "基本设置", "扫荡城市副本", "11");
  platform::IniWrite(settings_file, "基本设置", "基础功伙伴", "2");
  platform::IniWrite(settings_file, "基本设置", "出售清单", "破布");
  platform::IniWrite(settings_file, "基本设置", "强化装备列表", "7,");
  platform::IniWrite(settings_file, "基本设置", "城市副本预留体力", "30");
}

void LoadSoakTables(protocol::JsonValue& tables) {
  protocol::JsonParse(tables, session::RoadTables(10));
  std::string features = "{";
  for (const char* f : kFeatures) {
    features += std::string(features.size() > 1 ? "," : "") + "\"" + f +
                "\":" + session::Row(4, {{1, std::string("\"") + f + "\""}, {3, "10"}});
  }
  SetTable(tables, "FuncList", features + "}");
  SetTable(tables, "ConfigActivity", ScheduleTable());
  // The character's town key, 50, reaches towns up to 99.
  protocol::JsonValue towns = protocol::JsonGetMember(tables, "TownList");
  protocol::JsonValue far_town;
  protocol::JsonParse(far_town, session::Row(3, {{0, "99"}, {1, "50"}, {2, "\"远\""}}));
  protocol::JsonSetMember(towns, "5", far_town);
  // The first main quest: talk to the NPC of town 3, from level 1.
  SetTable(tables, "QuestList",
           "{\"1\":" + session::Row(8, {{1, "\"寻人\""}, {2, "2"}, {5, "1"}, {7, "7"}}) + "}");
  // An NPC to talk to in town 3.
  SetTable(tables, "TownNpcTalkList", "{\"1\":" + session::Row(3, {{1, "7"}}) + "}");
  SetTable(tables, "TownNPCList", "{\"7\":" + session::Row(3, {{1, "3"}, {2, "\"老张\""}}) + "}");
  // Every base skill open from level 1, each level up to 40 costing 10 points.
  std::string skill_types = "{";
  std::string skill_levels = "{";
  for (int n = 1; n <= 40; ++n) {
    if (n <= 11) {
      skill_types += std::string(n > 1 ? "," : "") + "\"" + std::to_string(n) +
                     "\":" + session::Row(5, {{1, "\"功\""}, {4, "1"}});
    }
    skill_levels += std::string(n > 1 ? "," : "") + "\"" + std::to_string(n) +
                    "\":" + session::Row(3, {{2, "10"}});
  }
  SetTable(tables, "BaseSkillInfoList", skill_types + "}");
  SetTable(tables, "BaseSkillLevelList", skill_levels + "}");
  // The first soul-lock board (key 0): one block for 100 soul.
  SetTable(tables, "SoulLockList",
           R"({"1":[0,0,0,"{\"blocks\":[{\"id\":1,\"soul\":100,\"x\":0,\"y\":0}]}"]})");
  // A free box, a rag worth selling and a sword.
  SetTable(tables, "ItemList",
           "{\"700\":" + session::Row(22, {{1, "20"}, {4, "\"木箱\""}}) +
               ",\"701\":" + session::Row(22, {{1, "1"}, {4, "\"破布\""}, {17, "10"}}) +
               ",\"702\":" + session::Row(22, {{1, "2"}, {4, "\"铁剑\""}}) + "}");
  // Each strengthening level up to 60 costs 100 coins.
  std::string strengthen = "{";
  for (int level = 1; level <= 60; ++level) {
    strengthen += std::string(level > 1 ? "," : "") + "\"" + std::to_string(level) +
                  "\":" + session::Row(5, {{3, "100"}, {4, "100"}});
  }
  SetTable(tables, "ItemStrengthenList", strengthen + "}");
}

session::Character World::Character() {
  session::Character c;
  c.live_server_time = true;
  c.bag = false;
  c.level = 50;
  // At level 50 (the treasure realm's least), in town 3, with 50 stamina (four city sweeps
  // and one treasure-realm fight), coins to spend and the first main quest taken.
  c.info_values = {{"town_id", 3},         {"town_key", 50},     {"physical", 20},
                   {"extra_physical", 30}, {"coins", 1'000'000}, {"quest_id", 1},
                   {"quest_state", 1}};
  // The world answers these load requests itself.
  c.own_answers = {"Role.Get_main_role_data", "Awake.Forge_info", "Skill.Get_all_skills_info"};
  return c;
}

World::World(testing_support::FakeGameServer& server) : server_(server) {
  // Beast bones, psychic iron, talismans and hero invitations, ten of each; boxes, rags and a
  // sword.
  server_.Reply("Item.Get_all_items", "Item.Get_all_items",
                "{'items':[{'item_id':1495,'pos':1,'num':10,'strengthen_level':0,'is_private':0},"
                "{'item_id':1551,'pos':2,'num':10,'strengthen_level':0,'is_private':0},"
                "{'item_id':632,'pos':3,'num':10,'strengthen_level':0,'is_private':0},"
                "{'item_id':387,'pos':4,'num':10,'strengthen_level':0,'is_private':0},"
                "{'item_id':700,'pos':5,'num':3,'strengthen_level':0,'is_private':0},"
                "{'item_id':701,'pos':6,'num':2,'strengthen_level':0,'is_private':0},"
                "{'item_id':702,'pos':7,'num':1,'strengthen_level':0,'is_private':0}],"
                "'unlock_bag_pos':60,'unlock_storage_pos':20}");
  // Soul for a lock block; three flowers for the dawn cave; base skills at level 1 for the
  // partner (role 2).
  server_.Reply("Role.Get_main_role_data", "Role.Get_main_role_data",
                "{'friend_point':0,'soul':1000,'voucher':0}");
  server_.Reply("Awake.Forge_info", "Awake.Forge_info",
                "{'double_num':0,'progress':0,'flowers':3}");
  std::string skills = "{'role_id':2";
  for (const char* skill :
       {"blk", "dge", "cul", "atk", "des", "hth", "hit", "cri", "def", "ten", "spe"}) {
    skills += std::string(",'skill_level_") + skill + "':1";
  }
  server_.Reply("Skill.Get_all_skills_info", "Skill.Get_all_skills_info",
                "{'skill_point':100,'base_skills':[" + skills + "}]}");
  timer_ =
      std::make_unique<platform::ProgramTimer>(platform::CurrentClock(), [this] { OnMinute(); });
  timer_->Start(60'000);
}

// Every minute of the game's calendar passed since the last firing, so that a late firing
// (the timer waits while a handler runs) misses no window.
void World::OnMinute() {
  const int64_t now = (platform::CurrentClock().UnixSeconds() + kGameOffsetSeconds) / 60;
  if (last_minute_ < 0) last_minute_ = now - 1;
  for (int64_t minute = last_minute_ + 1; minute <= now; ++minute) {
    const int of_day = static_cast<int>(minute % (24 * 60));
    for (size_t n = 0; n < std::size(kEvents); ++n) {
      const std::string type = "{'activity_type':" + std::to_string(kEvents[n]);
      if (of_day == WindowStart(n)) {
        server_.Push("Notify.Activity_start", type + "}");
        // The cross contest and the panning are opened by their reminder, not their start.
        const int64_t started = minute * 60 - kGameOffsetSeconds - 1;
        if (kEvents[n] == 17 || kEvents[n] == 18)
          server_.Push("Notify.Activity_remind",
                       "{'reminds':[{'activity_type':" + std::to_string(kEvents[n]) +
                           ",'time':" + std::to_string(started) + "}],'camp_side':0}");
      }
      if (of_day == WindowStart(n) + kWindowMinutes) {
        server_.Push("Notify.Activity_end", type + ",'camp_win_side':0}");
      }
    }
    if (of_day == kSchoolMinute) {
      const int64_t unix_now = minute * 60 - kGameOffsetSeconds;
      server_.Push("Group_school.Notify_school_open",
                   "{'open_time':" + std::to_string(unix_now) + "}");
    }
    if (of_day == kSchoolMinute + kWindowMinutes) server_.Push("Group_school.Notify_end", "{}");
    // Early each day a mail arrives and rabbits escape in town 3.
    if (of_day == kMailMinute) {
      server_.Push("Mail.Get_unread_list", "{'unread_num':1,'total':1}");
      server_.Push("Prison_rabbit.Info", "{'award_time':0,'towns':[{'town_id':3}]}");
    }
  }
  last_minute_ = now;
}

}  // namespace soak
