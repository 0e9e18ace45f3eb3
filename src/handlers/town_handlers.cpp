/*
 * Applies the Town module's answers to the game session. A switch routes each action name to its
 * handler, and any action it does not name is dropped. Entry and move answers change the own
 * player's place and town state only when they concern this player. The talked-NPC and player-list
 * answers are kept in the shared first answer slot. The player list also copies each listed
 * player's nickname and position into the ice-fire battlefield entries while a round runs, which
 * works only because those entries are objects shared with the session and changed in place.
 */
#include "handlers/town_handlers.h"

#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"

namespace handlers {

namespace {

bool IsOwnPlayer(const session::GameSession& session, const protocol::JsonValue& answer) {
  return ReadInt64(answer, "player_id") == session.player.player_id;
}

// The battlefield's entry of a player: among the ice players, else the fire players.
protocol::JsonValue BattlefieldEntry(const session::IceFireBlock& block, int64_t player_id) {
  // The battlefield lists are keyed by the player id as decimal text, so player 1234 is looked up
  // as "1234".
  const std::string key = std::to_string(player_id);
  if (protocol::JsonHasMember(block.ice_players, key)) {
    return protocol::JsonGetMember(block.ice_players, key);
  }
  // When the ice list lacks the player, whatever the fire list yields is returned; the caller
  // skips anything that is not an object.
  return protocol::JsonGetMember(block.fire_players, key);
}

// While a battlefield round runs, the map's player lists also place the players there.
void PlaceBattlefieldPlayers(session::GameSession& session, const protocol::JsonValue& answer) {
  const session::IceFireBlock& block = session.events.ice_fire;
  // Only window 0 together with match_ok 1 counts as a running round; every other combination
  // leaves the battlefield entries untouched.
  if (block.window != 0 || block.match_ok != 1) return;
  const protocol::JsonValue players = protocol::JsonGetMember(answer, "players");
  const int n = protocol::JsonArrayLength(players);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue player = protocol::JsonArrayElement(players, i);
    protocol::JsonValue entry = BattlefieldEntry(block, ReadInt64(player, "player_id"));
    // The entry is shared with the block, so it changes in place; no entry, no change.
    if (protocol::JsonGetType(entry) != protocol::kJsonObject) continue;
    const std::string nickname = ReadText(player, "nickname");
    // The nickname is copied into a local string first, so the view passed here points at text
    // that lives until the end of this pass.
    protocol::JsonSetMember(entry, "nickname", std::string_view(nickname));
    protocol::JsonSetMember(entry, "at_x", ReadInt(player, "at_x"));
    protocol::JsonSetMember(entry, "at_y", ReadInt(player, "at_y"));
  }
}

}  // namespace

void HandleTownResponse(session::GameSession& session, const std::string& action,
                        const protocol::JsonValue& answer) {
  if (action == "Enter") return OnTownEnter(session, answer);
  if (action == "Get_npc_talked") return OnTownGetNpcTalked(session, answer);
  if (action == "Get_players") return OnTownGetPlayers(session, answer);
  if (action == "Move") return OnTownMove(session, answer);
  if (action == "Npc_talk") return OnTownNpcTalk(session, answer);
}

void OnTownEnter(session::GameSession& session, const protocol::JsonValue& answer) {
  // Someone else's entry must not satisfy a routine waiting for its own.
  if (!IsOwnPlayer(session, answer)) return;
  // Set only after the own-player check, so a routine waiting on the answered flag sees its own
  // entry and never another player's.
  session.responses.answered = 1;
  session.run_state.in_town = 1;
  session.group.group_name = ReadText(answer, "group_name");
  session.player.at_x = ReadInt(answer, "at_x");
  session.player.at_y = ReadInt(answer, "at_y");
}

void OnTownGetNpcTalked(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Town.Get_npc_talked", answer);
}

void OnTownGetPlayers(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Town.Get_players", answer);
  PlaceBattlefieldPlayers(session, answer);
}

void OnTownMove(session::GameSession& session, const protocol::JsonValue& answer) {
  if (!IsOwnPlayer(session, answer)) return;
  // A move answer carries the destination as to_x and to_y, unlike the at_x and at_y of the entry
  // answer.
  session.player.at_x = ReadInt(answer, "to_x");
  session.player.at_y = ReadInt(answer, "to_y");
}

// Talk answers are accepted and change nothing in the session.
void OnTownNpcTalk(session::GameSession&, const protocol::JsonValue&) {}

}  // namespace handlers
