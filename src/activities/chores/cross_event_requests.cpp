/*
 * Sends the cross contest, gold panning and town entry requests through SendRequestAndWait and
 * turns its result into 1 or 0; Cross() supplies options that route a request over the
 * cross-server link.
 */
#include "activities/chores/cross_event_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace chores {

namespace {

protocol::WaitOptions Cross() {
  protocol::WaitOptions options;
  options.OnCross();
  return options;
}

}  // namespace

int RequestCrossContestOpen(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Cross_contest", "Open", "{}", Cross()) != 0;
}

int RequestCrossContestStartMatch(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Cross_contest", "Start_match", "{}", Cross()) != 0;
}

// Unlike its siblings it waits for Battle.Start_battle rather than its own answer, with
// Timeout(1).
int RequestCrossContestStartBattle(session::GameSession& s) {
  return protocol::SendRequestAndWait(
             s, "Cross_contest", "Start_battle", "{}",
             protocol::WaitOptions::For("Battle.Start_battle").Timeout(1).OnCross()) != 0;
}

int RequestCrossContestClose(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Cross_contest", "Close", "{}", Cross()) != 0;
}

int RequestPanningInfo(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Panning", "Info", "{}") != 0;
}

int RequestPanningMining(session::GameSession& s, int32_t category) {
  return protocol::SendRequestAndWait(s, "Panning", "Mining",
                                      handlers::RequestParams({{"category", category}})) != 0;
}

int RequestPanningStopMining(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Panning", "Stop_mining", "{}") != 0;
}

// The answered flag is cleared before sending so that only this request's answer counts; a refused
// send returns 0, and a sent but unanswered one returns 1 and leaves town_id and in_town
// unchanged.
int RequestTownEnterCross(session::GameSession& s, int32_t town_id, bool cross) {
  s.responses.answered = 0;
  protocol::WaitOptions options;
  // Without cross the default options are used.
  if (cross) options.OnCross();
  if (protocol::SendRequestAndWait(s, "Town", "Enter",
                                   handlers::RequestParams({{"town_id", town_id}}), options) == 0) {
    return 0;
  }
  if (s.responses.answered == 0) return 1;
  s.player.town_id = town_id;
  s.run_state.in_town = 1;
  return 1;
}

}  // namespace chores
