// The skeleton-training senders and the module fighter number, on the wire.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "handlers/growth_requests.h"
#include "routed_game.h"

namespace handlers {
namespace {

// Each case names the key the sender must use, the call that sends it, and the exact field text
// expected on the wire.
TEST(SkeletonRequests, EachSenderSendsItsParametersAndWaitsForItsAnswer) {
  struct Case {
    const char* key;
    std::function<int(session::GameSession&)> send;
    const char* fields;
  };
  // Role.Train_skeleton is called as (session, -1, 0, 7) yet the expected text reads role_id 7,
  // then pos -1 and train_type 0, so argument order and field order differ and both are pinned
  // here.
  const Case cases[] = {
      {"Role.Get_skeleton", [](session::GameSession& s) { return RequestRoleGetSkeleton(s, 7); },
       R"({"role_id":7})"},
      {"Role.Train_skeleton",
       [](session::GameSession& s) { return RequestRoleTrainSkeleton(s, -1, 0, 7); },
       R"({"role_id":7,"pos":-1,"train_type":0})"},
      {"Role.Save_skeleton",
       [](session::GameSession& s) { return RequestRoleSaveSkeleton(s, 7, 1); },
       R"({"role_id":7,"is_save":1})"},
      {"Role.Get_module_fighter_num",
       [](session::GameSession& s) { return RequestRoleGetModuleFighterNum(s, 11); },
       R"({"fighter_type":11})"},
  };
  // Each case gets a fresh routed game, so requests and the awaited key from one sender cannot
  // carry into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    testing::RoutedGame r(9007199254740993);
    ASSERT_TRUE(r.loaded && r.g.connected);
    // A sender returns 1 once its request is out, and leaves the request's key as the awaited one.
    EXPECT_EQ(c.send(*r.g.session), 1);
    ASSERT_EQ(r.g.server.RequestKeys(), std::vector<std::string>{c.key});
    EXPECT_EQ(protocol::JsonToText(r.g.server.requests()[0].fields), c.fields);
    EXPECT_EQ(r.g.session->connection.awaited, c.key);
  }
  // Refused without a link, nothing sent.
  testing::RoutedGame r;
  // With state 4 the sender refuses: it returns 0 and the fake server records no request.
  r.g.session->state = 4;
  EXPECT_EQ(RequestRoleSaveSkeleton(*r.g.session, 7, 1), 0);
  EXPECT_TRUE(r.g.server.RequestKeys().empty());
}

}  // namespace
}  // namespace handlers
