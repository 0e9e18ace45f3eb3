/*
 * Tests HotKeyTable through a fake KeyGrabber that records each grab and ungrab. Register turns a
 * function-key virtual key into a key code and grabs it under each of the modifier masks 0, 2, 16
 * and 18, returning a positive id. It returns 0 when the key is refused, already held or any grab
 * fails. Match maps a pressed code and modifier state back to that id. Unregister and the table's
 * destruction both ungrab.
 */
#include "platform/hot_key.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

// A keyboard whose F`n` has the key code 66 + n; grabs of `refused_mask` fail.
struct RecordingGrabber final : KeyGrabber {
  // This gives F1 code 67, F5 code 71 and F12 code 78, the codes the tests expect.
  int FunctionKeyCode(int number) override { return 66 + number; }
  bool Grab(int code, unsigned modifiers) override {
    calls.push_back("grab " + std::to_string(code) + "/" + std::to_string(modifiers));
    // Only the one refused mask fails, so any grabs made before it are left for the table to undo.
    if (refuse && modifiers == refused_mask) return false;
    grabbed.insert({code, modifiers});
    return true;
  }
  void Ungrab(int code, unsigned modifiers) override {
    calls.push_back("ungrab " + std::to_string(code) + "/" + std::to_string(modifiers));
    grabbed.erase({code, modifiers});
  }
  std::vector<std::string> calls;
  std::set<std::pair<int, unsigned>> grabbed;
  bool refuse = false;
  unsigned refused_mask = 0;
};

// F5's code 71 under every mask Register grabs.
const std::set<std::pair<int, unsigned>> kF5Grabs = {{71, 0}, {71, 2}, {71, 16}, {71, 18}};

TEST(HotKeyTable, FunctionKeysAreGrabbedWithEveryLockCombination) {
  struct Case {
    int virtual_key;
    int key_code;  // 0: refused
  };
  // In these cases 112, 116 and 123 map to F1, F5 and F12, while 111, 124 and 65 are refused
  // before any grab call is made.
  const Case cases[] = {{112, 67}, {116, 71}, {123, 78}, {111, 0}, {124, 0}, {65, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.virtual_key);
    RecordingGrabber grabber;
    HotKeyTable table(grabber);
    const int id = table.Register(c.virtual_key);
    if (c.key_code == 0) {
      EXPECT_EQ(id, 0);
      EXPECT_TRUE(grabber.calls.empty());
      continue;
    }
    EXPECT_GT(id, 0);
    const std::set<std::pair<int, unsigned>> want = {
        {c.key_code, 0}, {c.key_code, 2}, {c.key_code, 16}, {c.key_code, 18}};
    EXPECT_EQ(grabber.grabbed, want);
  }
}

TEST(HotKeyTable, APressFiresWithLocksOnButNotWithOtherModifiers) {
  RecordingGrabber grabber;
  HotKeyTable table(grabber);
  const int id = table.Register(116);
  ASSERT_GT(id, 0);
  struct Case {
    int code;
    unsigned state;
    int fired;
  };
  // Lock bits and the 0x100 bit do not stop a match, but Shift (1), bit 4 or Alt (8) does, even
  // with a lock on; code 72 was never registered.
  const Case cases[] = {{71, 0, id},     {71, kNumLockMask, id}, {71, kCapsLockMask, id},
                        {71, 18, id},    {71, 0x100 | 16, id},   {71, 1, 0} /* Shift */,
                        {71, 4 | 16, 0}, {71, 8, 0} /* Alt */,   {72, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(table.Match(c.code, c.state), c.fired) << c.code << " state " << c.state;
  }
}

TEST(HotKeyTable, AFailedGrabLeavesNothingGrabbed) {
  for (unsigned refused : {0u, 2u, 16u, 18u}) {
    SCOPED_TRACE(refused);
    RecordingGrabber grabber;
    grabber.refuse = true;
    grabber.refused_mask = refused;
    HotKeyTable table(grabber);
    // Whichever mask is refused, the grabs already made are released again.
    EXPECT_EQ(table.Register(116), 0);
    EXPECT_TRUE(grabber.grabbed.empty());
    EXPECT_EQ(table.Match(71, 0), 0);
  }
}

TEST(HotKeyTable, UnregisterReleasesOnlyAHeldKey) {
  RecordingGrabber grabber;
  {
    HotKeyTable table(grabber);
    const int f5 = table.Register(116);
    // A second Register of a key already held returns 0.
    EXPECT_EQ(table.Register(116), 0);  // held already
    const int f6 = table.Register(117);
    ASSERT_GT(f5, 0);
    ASSERT_GT(f6, 0);
    EXPECT_NE(f5, f6);
    EXPECT_TRUE(table.Unregister(f6));
    EXPECT_FALSE(table.Unregister(f6));
    // 0 is never a registered id, so it unregisters nothing.
    EXPECT_FALSE(table.Unregister(0));
    EXPECT_EQ(grabber.grabbed, kF5Grabs);
    // Once unregistered, F6's code no longer matches.
    EXPECT_EQ(table.Match(72, 0), 0);
  }
  // The table's end releases what it still holds.
  EXPECT_TRUE(grabber.grabbed.empty());
}

}  // namespace
}  // namespace platform
