/*
 * Talks once to each NPC of TownNpcTalkList whose column 2 is 0 and whose town is within the
 * player's reach, moving between towns as needed. The talked list lives in the shared answer slot.
 * AskTalked clears it and asks the server again, entering a new town always asks, and Visit
 * appends each NPC it talks to. The done flag is set only after every row was walked, and then the
 * player goes back to the starting town.
 */
#include "activities/chores/run_npc_talk.h"

#include <vector>

#include "activities/chores/game_data_value.h"
#include "activities/chores/town_chore_requests.h"
#include "activities/events/event_frame.h"
#include "app/log_writer.h"
#include "engine/town_moves.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "session/settings_access.h"

namespace chores {

namespace {

using events::CanGoOn;

constexpr const char* kTag = "[NPC对话]";

// The shared answer slot, which other answers may overwrite while any request waits.
protocol::JsonValue& Talked(session::GameSession& s) { return s.responses.shared_answer; }

// Clears the slot first so that a request left unanswered leaves no stale npcs member behind.
bool AskTalked(session::GameSession& s) {
  protocol::JsonParse(Talked(s), "{}");
  RequestTownGetNpcTalked(s);
  return CanGoOn(s);
}

// Matches the NPC id against each entry's town_npc_id, compared as reals.
bool AlreadyTalked(const protocol::JsonValue& npcs, int32_t npc) {
  const int n = protocol::JsonArrayLength(npcs);
  for (int i = 0; i < n; ++i) {
    if (handlers::NumbersEqual(
            handlers::ReadReal(protocol::JsonArrayElement(npcs, i), "town_npc_id"), npc)) {
      return true;
    }
  }
  return false;
}

// One row of TownNpcTalkList; false when the session can no longer go on.
bool Visit(session::GameSession& s, int32_t npc, int32_t town) {
  if (town != s.player.town_id) {
    engine::RequestTownEnter(s, town);
    if (!CanGoOn(s) || !AskTalked(s)) return false;
  } else if (!protocol::JsonHasMember(Talked(s), "npcs")) {
    if (!AskTalked(s)) return false;
  }
  // Still no list after asking: the row is passed over without a talk rather than ending the run.
  if (!protocol::JsonHasMember(Talked(s), "npcs")) return true;
  protocol::JsonValue npcs = protocol::JsonGetMember(Talked(s), "npcs");
  if (AlreadyTalked(npcs, npc)) return true;
  app::LogLine(s, kTag, "与【" + handlers::GameDataText("TownNPCList", npc, 2) + "】对话");
  RequestTownNpcTalk(s, npc);
  if (!CanGoOn(s)) return false;
  // Later rows of the same town see it as talked to; the slot may hold another answer
  // by now, which then has no list to add to.
  protocol::JsonValue entry;
  protocol::JsonParse(entry, "{}");
  protocol::JsonSetMember(entry, "town_npc_id", npc);
  npcs = protocol::JsonGetMember(Talked(s), "npcs");
  if (protocol::JsonGetType(npcs) == protocol::kJsonArray) {
    protocol::JsonArrayAppend(npcs, {entry});
  }
  return true;
}

}  // namespace

void RunNpcTalk(std::shared_ptr<session::GameSession>& current) {
  const std::shared_ptr<session::GameSession> held = current;
  if (!held) return;
  session::GameSession& s = *held;
  if (s.state != 3) return;
  if (!session::SettingBool(s.settings, "自动NPC对话")) return;
  if (s.run_state.npc_talk_done != 0) return;

  const int32_t home = s.player.town_id;
  // Column 1 of the player's TownList row bounds the walk: NPCs whose town id is above it are
  // skipped.
  const int32_t reach = FindGameDataValue("TownList", s.player.town_key, 1, 0);
  // Emptied so that the first Visit in the home town asks for a fresh talked list instead of
  // trusting an older answer.
  protocol::JsonParse(Talked(s), "{}");

  // The rows are read first: the table does not change, and the walk waits.
  std::vector<protocol::JsonValue> rows;
  handlers::ForEachGameDataRow("TownNpcTalkList", [&rows](const protocol::JsonValue& row) {
    rows.push_back(row);
    return false;
  });
  for (const protocol::JsonValue& row : rows) {
    const int32_t npc = handlers::AsInt(protocol::JsonArrayElement(row, 1));
    const int32_t town = handlers::GameDataInt("TownNPCList", npc, 1);
    // Only rows with 0 in column 2 are walked; for example, a row with 1 there is skipped whatever
    // its town.
    if (!handlers::NumbersEqual(protocol::JsonAsDouble(protocol::JsonArrayElement(row, 2)), 0) ||
        town > reach) {
      continue;
    }
    if (!Visit(s, npc, town)) return;
  }
  s.run_state.npc_talk_done = 1;
  // The return home is sent after the mark is set, and its outcome is not checked.
  if (s.player.town_id != home) engine::RequestTownEnter(s, home);
}

}  // namespace chores
