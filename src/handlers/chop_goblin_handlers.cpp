/*
 * Drives the goblin hunt by sending the module's requests through SendRequestAndWait and handling
 * the answers, some of which send further requests. The info answer refreshes the countdown, the
 * award count, the first goblin and its state, then asks through RunUnlessBusy to choose that
 * goblin. An invitation, when the setting allows it, is copied and deferred until outside battle
 * and behind the busy guard. It then empties the shared answer, refreshes the info, checks the
 * awards and the goblin's table entry, and waits up to about 30 seconds for a running battle to
 * end. After that it agrees, readies and runs the battle. Agreement notices are logged and set
 * responses.result to 1.
 */
#include "handlers/chop_goblin_handlers.h"

#include "app/log_writer.h"
#include "engine/battle_queue.h"
#include "engine/battle_runner.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_busy_guard.h"
#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"
#include "link/send_and_wait.h"
#include "platform/event_pump.h"
#include "session/settings_access.h"

namespace handlers {

namespace {

constexpr const char* kTag = "[斩妖]";
// 300 rounds of 100 ms cap the wait for a running battle at about 30 seconds.
constexpr int kBattleWaitRounds = 300;
constexpr int kBattleWaitMs = 100;

// What an invitation needs, copied out of the answer before anything waits.
struct Invitation {
  int64_t pid = 0;
  std::string nick;
  int64_t goblin_id = 0;
};

void TakeInvitation(session::GameSession& session, const Invitation& invitation) {
  // Empties the shared answer before the fresh info request.
  protocol::JsonParse(session.responses.shared_answer, "{}");
  RequestChopGoblinGetChopGoblinInfo(session);
  // With no awards left (zero or fewer), the invitation is dropped without any reply.
  if (session.counters.chop_goblin_times <= 0) return;
  // A goblin whose ChopGoblinList lookup reads below 1 is also declined silently.
  if (GameDataInt("ChopGoblinList", invitation.goblin_id, 1) < 1) return;
  app::LogLine(session, kTag, invitation.nick + "邀请斩妖");
  // Leaves early once in_battle clears; after the last round it goes ahead anyway.
  for (int round = 0; round < kBattleWaitRounds && session.run_state.in_battle; ++round) {
    platform::WaitPumpingEvents(kBattleWaitMs);
  }
  // Agree, ready, then fight, with each request sent and waited on in turn.
  RequestChopGoblinAgreeInvite(session, invitation.pid);
  RequestChopGoblinReadyStartBattle(session);
  engine::RunBattle(session, 0, 0, true);
}

}  // namespace

// Returns SendRequestAndWait's result unchanged, as the other three senders do.
int RequestChopGoblinChoiceGoblin(session::GameSession& session, int64_t goblin_id) {
  return protocol::SendRequestAndWait(session, "Chop_goblin", "Choice_goblin",
                                      RequestParams({{"goblin_id", goblin_id}}));
}

int RequestChopGoblinGetChopGoblinInfo(session::GameSession& session) {
  return protocol::SendRequestAndWait(session, "Chop_goblin", "Get_chop_goblin_info", "{}");
}

int RequestChopGoblinAgreeInvite(session::GameSession& session, int64_t invite_pid) {
  return protocol::SendRequestAndWait(session, "Chop_goblin", "Agree_invite",
                                      RequestParams({{"invite_pid", invite_pid}}));
}

int RequestChopGoblinReadyStartBattle(session::GameSession& session) {
  return protocol::SendRequestAndWait(session, "Chop_goblin", "Ready_start_battle", "{}");
}

void HandleChopGoblinResponse(session::GameSession& session, const std::string& action,
                              const protocol::JsonValue& answer) {
  // Several actions are acknowledged through IgnoreAnswer rather than a handler of their own.
  if (action == "Agree_invite") return IgnoreAnswer(session, answer);
  if (action == "Choice_goblin") return IgnoreAnswer(session, answer);
  if (action == "Chop_goblin_award") return IgnoreAnswer(session, answer);
  if (action == "Chop_goblin_invite") return OnChopGoblinChopGoblinInvite(session, answer);
  if (action == "Get_chop_goblin_info") return OnChopGoblinGetChopGoblinInfo(session, answer);
  if (action == "Get_recent_invite") return IgnoreAnswer(session, answer);
  if (action == "Goblin_quest_award") return IgnoreAnswer(session, answer);
  if (action == "Notify_agree_invite") return OnChopGoblinNotifyAgreeInvite(session, answer);
  if (action == "Notify_invite") return OnChopGoblinNotifyInvite(session, answer);
}

void OnChopGoblinChopGoblinInvite(session::GameSession& session,
                                  const protocol::JsonValue& answer) {
  // A false or missing status, with 0 passed as the default, records 0.
  session.responses.answered = ReadTruth(answer, "status", 0) ? 1 : 0;
}

void OnChopGoblinGetChopGoblinInfo(session::GameSession& session,
                                   const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Chop_goblin.Get_chop_goblin_info", answer);
  session.timers.goblin_countdown = ReadInt(answer, "surplus_time");
  session.counters.chop_goblin_times = ReadInt(answer, "award_num");
  // Only the fields suffixed 1, goblin_id1 and goblin_state1, are read.
  session.responses.chop_goblin_id = ReadInt(answer, "goblin_id1");
  session.run_state.goblin_state = ReadInt(answer, "goblin_state1");
  // A kept arrival chooses the goblin of the latest panel when its turn comes.
  RunUnlessBusy(
      session, "Chop_goblin.Get_chop_goblin_info",
      [](session::GameSession& s) { RequestChopGoblinChoiceGoblin(s, s.responses.chop_goblin_id); },
      1);
}

void OnChopGoblinNotifyAgreeInvite(session::GameSession& session,
                                   const protocol::JsonValue& answer) {
  app::LogLine(session, kTag, ReadText(answer, "nick") + "同意邀请斩妖");
  session.responses.result = 1;
}

void OnChopGoblinNotifyInvite(session::GameSession& session, const protocol::JsonValue& answer) {
  // Invitations are ignored unless the setting named 斩妖接受邀请 is true.
  if (!session::SettingBool(session.settings, "斩妖接受邀请")) return;
  Invitation invitation{ReadInt64(answer, "pid"), ReadText(answer, "nick"),
                        ReadInt64(answer, "goblin_id")};
  // A fight cannot start inside a fight, and one invitation is taken at a time.
  engine::RunOutsideBattle(session, [invitation](session::GameSession& s) {
    RunUnlessBusy(s, "Chop_goblin.Notify_invite",
                  [invitation](session::GameSession& game) { TakeInvitation(game, invitation); });
  });
}

}  // namespace handlers
