/*
 * Tests that a connection record's stack of waits shows its innermost live wait in awaited and
 * wait_counter. The tests also cover how waits end: by the answer text they await, by loss of
 * their link, or by counting down once a second. Popping a wait shows the wait that is now
 * innermost, while the last pop leaves the record showing what it showed before. A wait set
 * straight on the record, without the stack, is still counted down and ended through those two
 * fields.
 */
#include "link/wait_stack.h"

#include <gtest/gtest.h>

namespace protocol {
namespace {

using session::ConnectionRecord;

// The counters of the live waits, outermost first.
std::vector<int> Counters(const ConnectionRecord& c) {
  std::vector<int> counters;
  for (const auto& w : c.waits) counters.push_back(w->counter);
  return counters;
}

TEST(WaitStack, RecordShowsTheInnermostWait) {
  ConnectionRecord c;
  auto outer = PushWait(c, "Player.Info", 5, 0);
  EXPECT_EQ(c.awaited, "Player.Info");
  EXPECT_EQ(c.wait_counter, 5);
  auto inner = PushWait(c, "Town.Move", 3, 1);
  EXPECT_EQ(c.awaited, "Town.Move");
  EXPECT_EQ(c.wait_counter, 3);

  PopWait(c, inner);
  EXPECT_EQ(c.awaited, "Player.Info");
  EXPECT_EQ(c.wait_counter, 5);
  // The last wait gone, the record keeps what it showed.
  PopWait(c, outer);
  EXPECT_TRUE(c.waits.empty());
  EXPECT_EQ(c.awaited, "Player.Info");
  EXPECT_EQ(c.wait_counter, 5);
}

TEST(WaitStack, OuterWaitEndingFirstLeavesTheInnerShown) {
  ConnectionRecord c;
  auto outer = PushWait(c, "Player.Info", 5, 0);
  // Both waits are on link 0, and removing the outer one out of order still leaves the inner one
  // shown.
  auto inner = PushWait(c, "Town.Move", 3, 0);
  PopWait(c, outer);
  EXPECT_EQ(c.waits.size(), 1u);
  EXPECT_EQ(c.awaited, "Town.Move");
  EXPECT_EQ(c.wait_counter, 3);
  PopWait(c, inner);
}

TEST(WaitStack, NegativeCounterStartsAtZero) {
  ConnectionRecord c;
  // The -3 is raised to 0 on both the wait and the record.
  auto w = PushWait(c, "Player.Check", -3, 0);
  EXPECT_EQ(w->counter, 0);
  EXPECT_EQ(c.wait_counter, 0);
}

TEST(WaitStack, WhatEndsWhichWaits) {
  struct Case {
    const char* name;
    void (*end)(ConnectionRecord&);
    std::vector<int> counters;  // of the three waits below, outermost first
    int shown;
  };
  // For example, "answer awaited twice" zeroes both Player.Info waits, giving {0, 4, 0}, and the
  // innermost 0 is shown; "one second" takes one from each wait, so 5, 4, 3 become 4, 3, 2.
  const Case cases[] = {
      {"answer awaited twice",
       [](ConnectionRecord& c) { EndWaitsFor(c, "Player.Info"); },
       {0, 4, 0},
       0},
      {"answer awaited by the middle one",
       [](ConnectionRecord& c) { EndWaitsFor(c, "Town.Move"); },
       {5, 0, 3},
       3},
      {"answer nobody awaits",
       [](ConnectionRecord& c) { EndWaitsFor(c, "Player.Check"); },
       {5, 4, 3},
       3},
      {"prefix of an awaited text",
       [](ConnectionRecord& c) { EndWaitsFor(c, "Player.Inf"); },
       {5, 4, 3},
       3},
      {"cross link lost", [](ConnectionRecord& c) { EndWaitsOnLink(c, 1); }, {5, 0, 3}, 3},
      {"game link lost", [](ConnectionRecord& c) { EndWaitsOnLink(c, 0); }, {0, 4, 0}, 0},
      {"one second", [](ConnectionRecord& c) { CountDownWaits(c); }, {4, 3, 2}, 2},
  };
  for (const Case& c : cases) {
    ConnectionRecord record;
    // The fourth PushWait argument is the link, so only Town.Move is on link 1. Answers match the
    // whole text, so "Player.Inf" ends nothing. Ended waits drop to 0 but stay on the stack, and
    // the innermost stays shown, so awaited is "Player.Info" in every case.
    PushWait(record, "Player.Info", 5, 0);
    PushWait(record, "Town.Move", 4, 1);
    PushWait(record, "Player.Info", 3, 0);
    c.end(record);
    EXPECT_EQ(Counters(record), c.counters) << c.name;
    EXPECT_EQ(record.wait_counter, c.shown) << c.name;
    EXPECT_EQ(record.awaited, "Player.Info") << c.name;
  }
}

TEST(WaitStack, CountDownStopsAtZero) {
  ConnectionRecord c;
  auto w = PushWait(c, "Player.Info", 1, 0);
  // Counting from 1, the first call reaches 0 and the second leaves it there.
  CountDownWaits(c);
  CountDownWaits(c);
  EXPECT_EQ(w->counter, 0);
  EXPECT_EQ(c.wait_counter, 0);
}

TEST(WaitStack, WaitSetWithoutTheStackIsEndedAndCountedThroughTheRecord) {
  // The login sets the record's fields directly.
  ConnectionRecord c;
  c.awaited = "Player.Login";
  c.wait_counter = 2;
  // The 2 becomes 1. A different answer leaves it, and the matching answer sets it to 0, below
  // which counting down does not go.
  CountDownWaits(c);
  EXPECT_EQ(c.wait_counter, 1);
  EndWaitsFor(c, "Player.Check");
  EXPECT_EQ(c.wait_counter, 1);
  EndWaitsFor(c, "Player.Login");
  EXPECT_EQ(c.wait_counter, 0);
  CountDownWaits(c);
  EXPECT_EQ(c.wait_counter, 0);
}

}  // namespace
}  // namespace protocol
