/*
 * Sends the three Sword_soul requests and waits for each answer, turning the wait's result into 1
 * when nonzero and 0 when zero.
 */
#include "activities/growth/sword_soul_requests.h"

#include "handlers/handler_family.h"
#include "link/send_and_wait.h"

namespace growth {

int RequestSwordSoulGetInfo(session::GameSession& s) {
  return protocol::SendRequestAndWait(s, "Sword_soul", "Get_info", "{}") != 0;
}

int RequestSwordSoulMove(session::GameSession& s, int32_t from, int32_t to) {
  return protocol::SendRequestAndWait(s, "Sword_soul", "Move",
                                      handlers::RequestParams({{"from", from}, {"to", to}})) != 0;
}

// box, draw_type and props_pos go out as they are given, with no checks here.
int RequestSwordSoulDraw(session::GameSession& s, int32_t box, int32_t draw_type,
                         int32_t props_pos) {
  return protocol::SendRequestAndWait(
             s, "Sword_soul", "Draw",
             handlers::RequestParams(
                 {{"box", box}, {"draw_type", draw_type}, {"props_pos", props_pos}})) != 0;
}

}  // namespace growth
