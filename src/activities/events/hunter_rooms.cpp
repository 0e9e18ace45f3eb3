/*
 * Local decisions for the twin-dragon rooms, made over the session's twin_dragons block: the
 * blacklist check, the readiness of the room's partners, the room to join from the listed rooms,
 * the partner's pid, and a random team name. It also sends the room invitation as a world-chat
 * line. Handlers store the room and partner lists as JSON arrays; these functions only read them,
 * and each one scans its list from the start.
 */
#include "activities/events/hunter_rooms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "handlers/handler_family.h"
#include "handlers/world_requests.h"

namespace events {

namespace {

// Tolerance for real comparisons of levels and readiness flags.
constexpr double kSlack = 1e-7;
constexpr int32_t kWorldChannel = 0;

constexpr std::array<const char*, 25> kListA = {
    "仙", "逸", "炎", "烈", "飞", "轻", "赤", "蓝", "紫", "灰", "黑", "白", "玉",
    "银", "易", "傲", "神", "奇", "影", "逆", "残", "寒", "墨", "追", "猎"};
constexpr std::array<const char*, 30> kListB = {
    "月", "星", "辰", "龙", "鱼", "风", "雨", "雷", "羽", "天", "田", "霞", "虹", "海", "剑",
    "魂", "兔", "熊", "冥", "火", "旗", "侠", "盗", "阳", "木", "空", "极", "水", "云", "光"};
constexpr std::array<const char*, 5> kListC = {"双侠", "双煞", "奇侠", "侠侣", "无双"};

int RandomDraw(int low, int high) {
  // Each thread gets one engine, seeded once from random_device, so concurrent callers share no
  // engine state.
  thread_local std::mt19937 source{std::random_device{}()};
  return std::uniform_int_distribution<int>(low, high)(source);
}

// An entry drawn by its index from 1; a draw outside the list is held to its ends.
template <size_t N>
const char* Drawn(const std::array<const char*, N>& list, const IndexDraw& draw) {
  const int n = static_cast<int>(N);
  const int at = draw ? draw(1, n) : RandomDraw(1, n);
  // Clamping keeps an injected draw from indexing outside the list: a draw of 0 gives the first
  // entry, and 99 the last.
  return list[static_cast<size_t>(std::clamp(at, 1, n) - 1)];
}

}  // namespace

int IsHunterBlacklisted(const session::GameSession& s, std::string_view nickname) {
  const std::vector<std::string>& list = s.events.twin_dragons.blacklist;
  return std::find(list.begin(), list.end(), nickname) != list.end() ? 1 : 0;
}

int AllHunterMembersReady(const session::GameSession& s) {
  const protocol::JsonValue& partners = s.events.twin_dragons.partners;
  const int n = protocol::JsonArrayLength(partners);
  for (int i = 0; i < n; ++i) {
    const double ready = handlers::ReadReal(protocol::JsonArrayElement(partners, i), "is_ready");
    // A readiness within kSlack of 0 counts as not ready; any other value, negative ones included,
    // counts as ready.
    if (std::fabs(ready) <= kSlack) return 0;
  }
  return 1;
}

int SendHunterInvite(session::GameSession& s, int32_t room_id) {
  protocol::JsonValue invitation;
  // Starting from an empty object makes JsonToText yield only the roomId member.
  protocol::JsonParse(invitation, "{}");
  protocol::JsonSetMember(invitation, "roomId", room_id);
  return handlers::RequestWorldChat(s, kWorldChannel,
                                    "CMD_Hunter#" + protocol::JsonToText(invitation));
}

HunterRoom ChooseHunterRoom(const session::GameSession& s) {
  HunterRoom chosen;
  const protocol::JsonValue& rooms = s.events.twin_dragons.rooms;
  const int n = protocol::JsonArrayLength(rooms);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue room = protocol::JsonArrayElement(rooms, i);
    const std::string nick = handlers::ReadText(room, "nick");
    if (IsHunterBlacklisted(s, nick)) continue;
    const double level = handlers::ReadReal(room, "level");
    // Only a strictly higher level replaces the choice, so the first of equal levels wins.
    // chosen.level starts at 0, so rooms at level 0 or below are never chosen and room_id stays
    // -1.
    if (level - chosen.level <= kSlack) continue;
    chosen.level = handlers::ReadInt(room, "level");
    chosen.room_id = handlers::ReadInt(room, "room_id");
    chosen.nick = nick;
  }
  return chosen;
}

std::string HunterTeamName(const IndexDraw& draw) {
  // The name is built in a fixed order: a word from kListC, then a character from kListB, then one
  // from kListA.
  std::string name = Drawn(kListC, draw);
  name += Drawn(kListB, draw);
  name += Drawn(kListA, draw);
  return name;
}

int64_t HunterPartnerPid(const session::GameSession& s) {
  const protocol::JsonValue& partners = s.events.twin_dragons.partners;
  const int n = protocol::JsonArrayLength(partners);
  for (int i = 0; i < n; ++i) {
    const int64_t pid = handlers::ReadInt64(protocol::JsonArrayElement(partners, i), "pid");
    // The player's own entry is skipped; the first pid that differs from it is returned.
    if (pid != s.player.player_id) return pid;
  }
  return 0;
}

}  // namespace events
