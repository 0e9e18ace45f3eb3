#include "protocol/frames.h"

#include <gtest/gtest.h>

#include <string>

#include "protocol_test_definition.h"

namespace protocol::testing {
namespace {

TEST(CutFrame, CutsOnlyWholeFramesWithSaneLengths) {
  const struct {
    const char* name;
    Bytes buffer;
    FrameCut cut;
    Bytes frame;
    Bytes left;
  } cases[] = {
      {"empty", {}, FrameCut::kIncomplete, {}, {}},
      {"split length", {0x02, 0x00}, FrameCut::kIncomplete, {}, {0x02, 0x00}},
      {"body missing", {0x02, 0, 0, 0, 0xAA}, FrameCut::kIncomplete, {}, {0x02, 0, 0, 0, 0xAA}},
      {"exact fit", {0x02, 0, 0, 0, 0xAA, 0xBB}, FrameCut::kFrame, {0xAA, 0xBB}, {}},
      {"more follows", {0x01, 0, 0, 0, 0xAA, 0x05}, FrameCut::kFrame, {0xAA}, {0x05}},
      {"zero", {0, 0, 0, 0, 0xAA}, FrameCut::kNonPositive, {}, {0xAA}},
      {"negative", {0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0xBB}, FrameCut::kNonPositive, {}, {0xAA, 0xBB}},
      {"most negative", {0, 0, 0, 0x80}, FrameCut::kNonPositive, {}, {}},
      // The longest allowed length only waits for its bytes.
      {"longest",
       {0x00, 0x00, 0x00, 0x01, 0xAA},
       FrameCut::kIncomplete,
       {},
       {0x00, 0x00, 0x00, 0x01, 0xAA}},
      {"too long",
       {0x01, 0x00, 0x00, 0x01, 0xAA},
       FrameCut::kTooLong,
       {},
       {0x01, 0x00, 0x00, 0x01, 0xAA}},
      {"largest", {0xFF, 0xFF, 0xFF, 0x7F}, FrameCut::kTooLong, {}, {0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes buffer = c.buffer;
    Bytes frame;
    EXPECT_EQ(CutFrame(buffer, frame), c.cut);
    EXPECT_EQ(frame, c.frame);
    EXPECT_EQ(buffer, c.left);
  }
}

TEST(CutFrame, BackToBackFramesComeOutInOrder) {
  Bytes buffer = {0x01, 0, 0, 0, 0xAA, 0x02, 0, 0, 0, 0xBB, 0xCC, 0x03, 0x00};
  Bytes frame;
  ASSERT_EQ(CutFrame(buffer, frame), FrameCut::kFrame);
  EXPECT_EQ(frame, (Bytes{0xAA}));
  ASSERT_EQ(CutFrame(buffer, frame), FrameCut::kFrame);
  EXPECT_EQ(frame, (Bytes{0xBB, 0xCC}));
  EXPECT_EQ(CutFrame(buffer, frame), FrameCut::kIncomplete);
  EXPECT_EQ(buffer, (Bytes{0x03, 0x00}));
}

TEST(CutFrame, FrameArrivingInPartsIsCutOnceWhole) {
  const Bytes arrivals[] = {{0x03, 0x00}, {0x00, 0x00}, {0xAA, 0xBB}, {0xCC}};
  Bytes buffer;
  Bytes frame;
  int cuts = 0;
  for (const Bytes& arrival : arrivals) {
    buffer.insert(buffer.end(), arrival.begin(), arrival.end());
    while (CutFrame(buffer, frame) == FrameCut::kFrame) ++cuts;
  }
  EXPECT_EQ(cuts, 1);
  EXPECT_EQ(frame, (Bytes{0xAA, 0xBB, 0xCC}));
  EXPECT_TRUE(buffer.empty());
}

}  // namespace
}  // namespace protocol::testing
