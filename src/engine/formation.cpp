/*
 * Brings the player's formation in line with a stored tactic set-up by sending Buddy requests.
 * CheckFormation reads the set-up from setting 战术设置 and makes sure s.responses.formation_info
 * holds the game's formation. It then moves the player's own role, takes partners off and puts
 * them on for positions 0 to 8 (6 to 8 only when 助阵 is unlocked), changes assists and both
 * tactics, and finally records the set-up name and reloads the formation. The request helpers
 * build a params text with single-quoted keys and reduce each send result to 1 or 0.
 */
#include "engine/formation.h"

#include <cmath>
#include <string>

#include "app/log_writer.h"
#include "engine/game_data_lookups.h"
#include "link/send_and_wait.h"
#include "session/settings_access.h"

namespace engine {

namespace {

constexpr const char* kGeneralTactic = "通用战术";

std::string Number(int64_t n) { return std::to_string(n); }

// Example: position 2 gives "pos2_role".
std::string PosKey(int p) { return "pos" + Number(p) + "_role"; }

bool Same(double a, double b) { return std::fabs(a - b) <= 1e-7; }

bool SameMember(const protocol::JsonValue& a, const protocol::JsonValue& b,
                const std::string& key) {
  return Same(protocol::JsonMemberDouble(a, key), protocol::JsonMemberDouble(b, key));
}

// The first of positions 0 … 5 holding the role; 0 when none does.
int RolePosition(const protocol::JsonValue& form, int32_t role) {
  // Only positions 0 to 5 are searched, so a role on 6 to 8 or a missing role reads as position 0.
  for (int p = 0; p < 6; ++p) {
    if (Same(protocol::JsonMemberDouble(form, PosKey(p)), role)) return p;
  }
  return 0;
}

std::string RoleName(int32_t role) { return GameDataRowText("RoleList", role, 1); }

int Send(session::GameSession& s, const char* module, const char* action,
         const std::string& params) {
  // Any nonzero result of SendRequestAndWait becomes 1.
  return protocol::SendRequestAndWait(s, module, action, params) != 0 ? 1 : 0;
}

}  // namespace

int RequestBuddyFormInfo(session::GameSession& s) { return Send(s, "Buddy", "Form_info", "{}"); }

int RequestFightBeastAllFightBeasts(session::GameSession& s) {
  return Send(s, "Fight_beast", "All_fight_beasts", "{}");
}

int RequestBuddySwapForm(session::GameSession& s, int32_t from, int32_t to) {
  return Send(s, "Buddy", "Swap_form",
              "{'pos_from':" + Number(from) + ",'pos_to':" + Number(to) + "}");
}

int RequestBuddyUpForm(session::GameSession& s, int32_t role, int32_t pos, int32_t beast) {
  return Send(s, "Buddy", "Up_form",
              "{'role_id':" + Number(role) + ",'pos':" + Number(pos) +
                  ",'fight_beast_pos':" + Number(beast) + "}");
}

int RequestBuddyAssistsChange(session::GameSession& s, int32_t a1, int32_t a2, int32_t a3) {
  return Send(
      s, "Buddy", "Assists_change",
      "{'assist1':" + Number(a1) + ",'assist2':" + Number(a2) + ",'assist3':" + Number(a3) + "}");
}

int RequestBuddyChooseTactical(session::GameSession& s, int32_t grid) {
  return Send(s, "Buddy", "Choose_tactical", "{'tactical_grid':" + Number(grid) + "}");
}

int RequestBuddyChooseSupportTactical(session::GameSession& s, int32_t index) {
  return Send(s, "Buddy", "Choose_support_tactical", "{'tactical_index':" + Number(index) + "}");
}

void CheckFormation(session::GameSession& s, const std::string& tactic_name) {
  if (s.state != 3 || !session::SettingBool(s.settings, "自动战术切换")) return;
  app::LogLine(s, "[布阵]", "检测战术：" + tactic_name);

  const protocol::JsonValue table = session::SettingJson(s.settings, "战术设置");
  std::string name = tactic_name;
  if (!protocol::JsonHasMember(table, name)) {
    if (!protocol::JsonHasMember(table, kGeneralTactic)) return;
    name = kGeneralTactic;
  }
  const protocol::JsonValue entry = protocol::JsonGetMember(table, name);
  if (!protocol::JsonHasMember(entry, "open")) return;
  if (protocol::JsonAsInt(protocol::JsonGetMember(entry, "open")) == 0) return;
  // Only the name is compared, so edits to a set-up under the same name are not applied while it
  // stays the last one used.
  if (name == s.responses.last_tactic) return;

  protocol::JsonValue& form = s.responses.formation_info;
  // Form_info is sent only when the cached formation lacks tactical_grid; its answer is expected
  // to fill formation_info during the wait.
  if (!protocol::JsonHasMember(form, "tactical_grid")) RequestBuddyFormInfo(s);
  // Without the game's formation every position would read as a partner 0 and be
  // taken down; leave the set-up to a later call instead.
  if (!protocol::JsonHasMember(form, "tactical_grid")) return;

  const int32_t own = s.player.role_id;
  const int current = RolePosition(form, own);
  const int desired = RolePosition(entry, own);

  if (FeatureUnlocked(s, "战兽")) RequestFightBeastAllFightBeasts(s);
  const protocol::JsonValue& beasts = s.responses.fight_beasts;
  // -1 when the fight-beast answer has no fight_beast_pos, as when the 战兽 request was not sent.
  const int32_t beast = protocol::JsonHasMember(beasts, "fight_beast_pos")
                            ? protocol::JsonMemberInt(beasts, "fight_beast_pos")
                            : -1;

  if (current != desired) {
    app::LogLine(s, "[布阵]", "主角移动:" + Number(current) + "->" + Number(desired));
    // Cleared before the send, so a nonzero value afterwards shows that this swap got an answer.
    s.responses.answered = 0;
    RequestBuddySwapForm(s, current, desired);
    if (s.responses.answered == 0) {
      app::LogLine(s, "[布阵]", "主角无法移动,布阵失败");
      return;
    }
    // A handler may have replaced the slot during the wait.
    protocol::JsonValue& moved = s.responses.formation_info;
    // The cached copy is swapped to match the server, so the passes below see the player on the
    // desired position. The temporary copy is needed because the first set overwrites the current
    // slot.
    const protocol::JsonValue was_current = protocol::JsonGetMember(moved, PosKey(current));
    protocol::JsonSetMember(moved, PosKey(current),
                            protocol::JsonGetMember(moved, PosKey(desired)));
    protocol::JsonSetMember(moved, PosKey(desired), was_current);
  }

  // Both passes compare against the formation as it stood before them.
  const protocol::JsonValue have_form = s.responses.formation_info;
  const bool assist_open = FeatureUnlocked(s, "助阵");
  for (int p = 0; p < 9; ++p) {
    if (p == 6 && !assist_open) break;
    const int32_t want = protocol::JsonMemberInt(entry, PosKey(p));
    const int32_t have = protocol::JsonMemberInt(have_form, PosKey(p));
    // The player's own role is skipped; the swap has already placed it.
    if (want == own) continue;
    // Example: have 12 and want 15 takes 12 off here and puts 15 on in the next pass; have 12 and
    // want -1 only takes it off. Taking every partner off first frees roles that are moving to
    // another position.
    if (have != -1 && (want == -1 || have != want)) {
      app::LogLine(s, "[布阵]", RoleName(have) + "下阵");
      s.responses.answered = 0;
      RequestBuddyUpForm(s, -1, p, beast);
    }
  }
  for (int p = 0; p < 9; ++p) {
    if (p == 6 && !assist_open) break;
    const int32_t want = protocol::JsonMemberInt(entry, PosKey(p));
    const int32_t have = protocol::JsonMemberInt(have_form, PosKey(p));
    if (want == own) continue;
    // A wanted -1 leaves the position empty.
    if (want >= 0 && want != have) {
      app::LogLine(s, "[布阵]", RoleName(want) + "上阵");
      s.responses.answered = 0;
      RequestBuddyUpForm(s, want, p, beast);
    }
  }

  const int32_t a1 = protocol::JsonMemberInt(entry, "assist1");
  const int32_t a2 = protocol::JsonMemberInt(entry, "assist2");
  const int32_t a3 = protocol::JsonMemberInt(entry, "assist3");
  if (a1 != protocol::JsonMemberInt(have_form, "assist1") ||
      a2 != protocol::JsonMemberInt(have_form, "assist2") ||
      a3 != protocol::JsonMemberInt(have_form, "assist3")) {
    app::LogLine(s, "[布阵]", "更换助阵");
    s.responses.answered = 0;
    RequestBuddyAssistsChange(s, a1, a2, a3);
  }
  // Tactic values are compared as doubles within 1e-7.
  if (!SameMember(entry, have_form, "tactical_grid")) {
    app::LogLine(s, "[布阵]", "队伍切换战术");
    s.responses.answered = 0;
    RequestBuddyChooseTactical(s, protocol::JsonMemberInt(entry, "tactical_grid"));
  }
  if (!SameMember(entry, have_form, "support_tactical")) {
    app::LogLine(s, "[布阵]", "支援切换战术");
    s.responses.answered = 0;
    RequestBuddyChooseSupportTactical(s, protocol::JsonMemberInt(entry, "support_tactical"));
  }

  // Recorded even when some requests had no answer, so this set-up is not tried again until
  // another one has been applied.
  s.responses.last_tactic = name;
  // Reloads the formation so the next call compares against the game's current state.
  RequestBuddyFormInfo(s);
}

}  // namespace engine
