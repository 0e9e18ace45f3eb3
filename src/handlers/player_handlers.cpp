/*
 * Handles the Player module: login answers, the player's values, close notices and the
 * cross-server login steps, plus the requests that log in again and ask for Info. Login fills
 * player_id, and ResendPlayerLogin clears it before sending, so a stale id cannot make a failed
 * login look like a success. The cross-login handlers fill session.events.cross_login piece by
 * piece.
 */
#include "handlers/player_handlers.h"

#include <charconv>

#include "app/log_writer.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"
#include "link/game_link.h"
#include "link/keep_alive.h"
#include "link/link_loss.h"
#include "link/send_and_wait.h"

namespace handlers {

namespace {

// The ticket keeps these numbers as page texts; one that is not a whole number goes out as 0.
int64_t TicketNumber(const std::string& text) {
  int64_t value = 0;
  const char* const end = text.data() + text.size();
  // Both a parse error and leftover characters give 0. "42" gives 42. "42x" stops at 'x' and gives
  // 0. An empty text gives invalid_argument, so 0. A value beyond int64_t gives
  // result_out_of_range, so 0. A leading '-' is accepted.
  const auto [at, error] = std::from_chars(text.data(), end, value);
  return (error == std::errc() && at == end) ? value : 0;
}

// Shared by the SUCCEED and WAIT_CLOSE login statuses.
void StorePlayerId(session::GameSession& session, const protocol::JsonValue& answer) {
  session.player.player_id = ReadInt64(answer, "player_id");
}

}  // namespace

void HandlePlayerResponse(session::GameSession& session, const std::string& action,
                          const protocol::JsonValue& answer, int link) {
  // Checked one by one; an action that matches none of these falls through and nothing is done.
  if (action == "Check") return OnPlayerCheck(session, answer);
  if (action == "Close") return OnPlayerClose(session, answer);
  if (action == "Get_cross_login_info") return OnPlayerGetCrossLoginInfo(session, answer);
  if (action == "Get_cross_server_id") return OnPlayerGetCrossServerId(session, answer);
  if (action == "Get_rune_info") return OnPlayerGetRuneInfo(session, answer);
  if (action == "Get_vip_level") return OnPlayerGetVipLevel(session, answer);
  if (action == "Info") return OnPlayerInfo(session, answer);
  if (action == "Ingot_to_coins") return OnPlayerIngotToCoins(session, answer);
  if (action == "Login") return OnPlayerLogin(session, answer);
  if (action == "Re_login") return OnPlayerReLogin(session, answer);
  // Cross_login is the only handler given the link, and it leaves the link unused.
  if (action == "Cross_login") return OnPlayerCrossLogin(session, answer, link);
}

void OnPlayerCheck(session::GameSession& session, const protocol::JsonValue& answer) {
  // The game link's trailer, whichever link the answer came on.
  session.connection.game_trailer = ReadInt(answer, "state");
}

void OnPlayerClose(session::GameSession& session, const protocol::JsonValue& answer) {
  const protocol::JsonValue reason = protocol::JsonGetMember(answer, "reason");
  if (StatusIs(reason, "Player.LOGIN_STATUS_FAILED")) {
    app::LogLine(session, "[错误]", "速度太快了，请重新登录");
    // Closed here, not lost: a relogin would be refused again at once, so only a person starts one.
    protocol::CloseGameLinkLocally(session);
    return;
  }
  // These two reasons only log a line and this handler does not close the link; any other reason
  // ends without a log line.
  if (StatusIs(reason, "Player.CLOSE_REASON_CHECK_FAILED")) {
    app::LogLine(session, "[错误]", "请勿使用加速软件");
  } else if (StatusIs(reason, "Player.CLOSE_REASON_ICE_FIRE_FAILED")) {
    app::LogLine(session, "[错误]", "请勿在战场使用加速软件");
  }
}

void OnPlayerGetCrossLoginInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  // info and hash keep their quotes: the cross-server login splices them in as JSON texts.
  auto JsonTextOf = [&](std::string_view member) {
    const protocol::JsonValue value = protocol::JsonGetMember(answer, member);
    // A missing member yields an empty string instead of the member's JSON text.
    return protocol::JsonGetType(value) == protocol::kJsonEmpty ? std::string()
                                                                : protocol::JsonToText(value);
  };
  session::CrossLoginBlock& block = session.events.cross_login;
  block.info = JsonTextOf("info");
  block.time = ReadText(answer, "time");
  block.hash = JsonTextOf("hash");
}

void OnPlayerGetCrossServerId(session::GameSession& session, const protocol::JsonValue& answer) {
  session.events.cross_login.activities = protocol::JsonGetMember(answer, "activities");
}

void OnPlayerGetRuneInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Player.Get_rune_info", answer);
}

// Accepted with no effect; vip_level is read from the Info answer instead.
void OnPlayerGetVipLevel(session::GameSession&, const protocol::JsonValue&) {}

void OnPlayerInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  session::PlayerRecord& p = session.player;
  p.nickname = ReadText(answer, "nickname");
  p.role_id = ReadInt(answer, "role_id");
  p.level = ReadInt(answer, "level");
  p.exp = ReadInt(answer, "exp");
  // max_exp is not in the answer. It is derived from the role and level just read, so it must
  // follow those two reads.
  p.max_exp = ExpForLevel(p.role_id, p.level);
  p.town_id = ReadInt(answer, "town_id");
  p.ingot = ReadInt(answer, "ingot");
  p.coins = ReadInt64(answer, "coins");
  p.vip_level = ReadInt(answer, "vip_level");
  p.fame_level = ReadInt(answer, "fame_level");
  p.fame_exp = ReadInt(answer, "fame_exp");
  p.physical = ReadInt(answer, "physical");
  p.extra_physical = ReadInt(answer, "extra_physical");
  session.timers.physical_countdown = ReadInt(answer, "physical_second");
  p.func_key = ReadInt(answer, "func_key");
  p.mission_opened_key = ReadInt(answer, "mission_opened_key");
  p.mission_passed_max_key = ReadInt(answer, "mission_passed_max_key");
  p.quest_id = ReadInt(answer, "quest_id");
  p.quest_state = ReadInt(answer, "quest_state");
  p.old_quest_id = ReadInt(answer, "old_quest_id");
  p.town_key = ReadInt(answer, "town_key");
  session.run_state.can_send_flower = ReadInt(answer, "can_send_flower");
  p.is_reset_mission = ReadInt(answer, "is_reset_mission");
  p.is_reset_ghost_mission = ReadInt(answer, "is_reset_ghost_mission");
  p.is_reset_three_clear = ReadInt(answer, "is_reset_three_clear");
  p.is_reset_despair_land = ReadInt(answer, "is_reset_despair_land");
  session.group.group_id = ReadInt(answer, "group_id");
  session.timers.server_clock = ReadInt(answer, "server_time");
  // If the local clock text does not parse, TicketNumber gives 0 and the previous offset is kept.
  const int64_t local = TicketNumber(protocol::UnixSecondsNow());
  if (local > 0) {
    // The offset is server minus local: a server_time of 1000 and a local 990 store 10. The
    // difference is cut to 32 bits.
    session.timers.clock_offset = static_cast<int32_t>(session.timers.server_clock - local);
  }
}

void OnPlayerIngotToCoins(session::GameSession& session, const protocol::JsonValue& answer) {
  const int64_t gained = ReadInt64(answer, "coins");
  // The ingot count is replaced by the server's total, while coins grow by the gain, so a gain of
  // 500 on 1000 coins leaves 1500.
  session.player.ingot = ReadInt(answer, "player_ingot");
  session.player.coins += gained;
  app::LogLine(session, "[开元通宝]", "获得铜钱+" + std::to_string(gained));
}

void OnPlayerLogin(session::GameSession& session, const protocol::JsonValue& answer) {
  const protocol::JsonValue status = protocol::JsonGetMember(answer, "status");
  // Only SUCCEED and WAIT_CLOSE store the id. After ResendPlayerLogin has cleared it, every other
  // status makes that call return 0. A status matching none of these cases does nothing.
  if (StatusIs(status, "Player.LOGIN_STATUS_FAILED")) {
    app::LogLine(session, "[错误]", "服务器登录失败");
  } else if (StatusIs(status, "Player.LOGIN_STATUS_SUCCEED")) {
    StorePlayerId(session, answer);
  } else if (StatusIs(status, "Player.LOGIN_STATUS_FIRST_TIME")) {
    app::LogLine(session, "[错误]", "未创建角色");
  } else if (StatusIs(status, "Player.LOGIN_STATUS_BAN")) {
    app::LogLine(session, "[错误]", "被禁止登录");
  } else if (StatusIs(status, "Player.LOGIN_STATUS_WAIT_CLOSE")) {
    StorePlayerId(session, answer);
  }
}

void OnPlayerReLogin(session::GameSession& session, const protocol::JsonValue&) {
  // The answer's content is unused. Any Re_login answer starts a fresh login right away and waits
  // here for its result.
  ResendPlayerLogin(session);
}

void OnPlayerCrossLogin(session::GameSession& session, const protocol::JsonValue& answer, int) {
  const bool ok = ReadTruth(answer, "status", 1);
  // answered mirrors the outcome, 1 or 0, and only success sets cross_state to 3.
  session.responses.answered = ok ? 1 : 0;
  if (ok) session.cross_state = 3;
  app::LogLine(session, "[跨服]", ok ? "登录成功" : "登录失败");
}

std::string LoginRequestParams(const session::LoginParams& params) {
  // addicted and mix_id go through TicketNumber and are sent as numbers. client is always an empty
  // text.
  return RequestParams({
      {"username", std::string_view(params.player_name)},
      {"hashcode", std::string_view(params.hash_code)},
      {"unixtime", params.time},
      {"addicted", TicketNumber(params.addicted)},
      {"source", std::string_view(params.source)},
      {"platform_regdate", params.platform_regdate},
      {"client", std::string_view()},
      {"mix_id", TicketNumber(params.mix_id)},
  });
}

int ResendPlayerLogin(session::GameSession& session) {
  app::LogLine(session, "[系统]", "重新登录");
  session.player.player_id = 0;
  const int sent = protocol::SendRequestAndWait(
      session, "Player", "Login", LoginRequestParams(session.login_params),
      protocol::WaitOptions::For("Player.Login").Timeout(15));
  // A request that went out but got back no id, such as one answered with a ban or failure status,
  // still returns 0.
  return (sent && session.player.player_id != 0) ? 1 : 0;
}

int RequestPlayerInfo(session::GameSession& session) {
  // Uses the default wait options, unlike the login's named wait with its 15 s timeout.
  return protocol::SendRequestAndWait(session, "Player", "Info", "{}");
}

}  // namespace handlers
