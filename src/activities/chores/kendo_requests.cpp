/*
 * Two requests without parameters, Kendo.Info and World_situation.Info, each giving 1 when
 * SendRequestAndWait returned nonzero.
 */
#include "activities/chores/kendo_requests.h"

#include "link/send_and_wait.h"

namespace chores {

int RequestKendoInfo(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Kendo", "Info", "{}") != 0;
}

int RequestWorldSituationInfo(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "World_situation", "Info", "{}") != 0;
}

}  // namespace chores
