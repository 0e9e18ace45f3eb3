/*
 * Checks CutFrame and ReceiveBuffer, which split received bytes into frames. Each frame is a
 * four-byte little-endian signed length followed by that many body bytes. Bytes are added with
 * Append. Each CutFrame call either moves one whole body into its out parameter and returns
 * kFrame, or returns kIncomplete, kNonPositive or kTooLong. The cases cover the length rules,
 * frames arriving in pieces of any size, memory given back after large frames, and copying and
 * comparing the unread part.
 */
#include "protocol/frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>

#include "protocol_test_definition.h"

namespace protocol::testing {
namespace {

// Copies the bytes not yet cut, as the Unread view shows them.
Bytes Left(const ReceiveBuffer& buffer) { return {buffer.Unread().begin(), buffer.Unread().end()}; }

// Frame i holds i % 250 + 1 bytes, each the frame's number, so a lost, doubled or shifted
// byte shows.
Bytes NumberedFrames(int count) {
  // Frame 0 is 1 byte of 0 and frame 249 is 250 bytes of 249. Frame 250 wraps back to 1 byte, and
  // its number 250 still fits a uint8_t.
  Bytes stream;
  for (int i = 0; i < count; ++i) {
    const auto size = static_cast<uint8_t>(i % 250 + 1);
    stream.insert(stream.end(), {size, 0, 0, 0});
    stream.insert(stream.end(), size, static_cast<uint8_t>(i));
  }
  return stream;
}

// A zero or negative length consumes its four length bytes and leaves the body. An incomplete or
// too-long frame consumes nothing. The longest allowed length is 0x01000000 = 16 MiB; one more is
// kTooLong before any body arrives.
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
    ReceiveBuffer buffer;
    buffer.Append(c.buffer);
    Bytes frame;
    EXPECT_EQ(CutFrame(buffer, frame), c.cut);
    EXPECT_EQ(frame, c.frame);
    EXPECT_EQ(Left(buffer), c.left);
  }
}

// The buffer is built from a list of bytes. The cuts come out in order, and the trailing half
// length 03 00 stays for a later arrival.
TEST(CutFrame, BackToBackFramesComeOutInOrder) {
  ReceiveBuffer buffer = {0x01, 0, 0, 0, 0xAA, 0x02, 0, 0, 0, 0xBB, 0xCC, 0x03, 0x00};
  Bytes frame;
  ASSERT_EQ(CutFrame(buffer, frame), FrameCut::kFrame);
  EXPECT_EQ(frame, (Bytes{0xAA}));
  ASSERT_EQ(CutFrame(buffer, frame), FrameCut::kFrame);
  EXPECT_EQ(frame, (Bytes{0xBB, 0xCC}));
  EXPECT_EQ(CutFrame(buffer, frame), FrameCut::kIncomplete);
  EXPECT_EQ(Left(buffer), (Bytes{0x03, 0x00}));
}

// The length itself arrives split over two appends, and only the fourth arrival completes the
// three-byte body, so there is one cut and the buffer ends empty.
TEST(CutFrame, FrameArrivingInPartsIsCutOnceWhole) {
  const Bytes arrivals[] = {{0x03, 0x00}, {0x00, 0x00}, {0xAA, 0xBB}, {0xCC}};
  ReceiveBuffer buffer;
  Bytes frame;
  int cuts = 0;
  for (const Bytes& arrival : arrivals) {
    buffer.Append(arrival);
    while (CutFrame(buffer, frame) == FrameCut::kFrame) ++cuts;
  }
  EXPECT_EQ(cuts, 1);
  EXPECT_EQ(frame, (Bytes{0xAA, 0xBB, 0xCC}));
  EXPECT_TRUE(buffer.empty());
}

// Cutting moves a read position and drops the spent front now and then; whatever the
// arrivals, every frame comes out once, whole and in order.
TEST(ReceiveBuffer, EveryFrameComesOutOnceInOrderWhateverTheArrivals) {
  // 600 frames of up to 250 bytes wrap the frame numbers. Chunks of 1 and 5 bytes split lengths
  // and bodies, 4099 spans many frames, and the last size delivers the whole stream at once.
  constexpr int kFrames = 600;
  const Bytes stream = NumberedFrames(kFrames);
  for (const std::size_t chunk :
       {std::size_t{1}, std::size_t{5}, std::size_t{300}, std::size_t{4099}, stream.size()}) {
    SCOPED_TRACE("arrivals of " + std::to_string(chunk) + " bytes");
    ReceiveBuffer buffer;
    Bytes frame;
    int next = 0;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
      buffer.Append(std::span(stream).subspan(at, std::min(chunk, stream.size() - at)));
      // Cut a few frames per arrival, as passes bounded in frames do.
      for (int cut = 0; cut < 3 && CutFrame(buffer, frame) == FrameCut::kFrame; ++cut, ++next) {
        // Frame next must be next % 250 + 1 copies of its own number.
        ASSERT_EQ(frame,
                  Bytes(static_cast<std::size_t>(next % 250 + 1), static_cast<uint8_t>(next)))
            << "frame " << next;
      }
    }
    // Drains what the limit of three cuts per arrival left behind.
    while (CutFrame(buffer, frame) == FrameCut::kFrame) {
      ASSERT_EQ(frame, Bytes(static_cast<std::size_t>(next % 250 + 1), static_cast<uint8_t>(next)))
          << "frame " << next;
      ++next;
    }
    EXPECT_EQ(next, kFrames);
    EXPECT_TRUE(buffer.empty());
  }
}

// A capacity of 0 after clear, and after cutting the only frame, shows that the buffer releases
// its storage instead of keeping the 8 MiB or 2 MiB peak.
TEST(ReceiveBuffer, KeepsNoPeakItOnceNeeded) {
  // A large frame half received, as a link holds it when the connection dies.
  Bytes partial = {0x00, 0x00, 0x00, 0x01};
  partial.resize(std::size_t{8} << 20, 0xAA);
  ReceiveBuffer dropped;
  dropped.Append(partial);
  ASSERT_GE(dropped.capacity(), partial.size());
  dropped.clear();
  EXPECT_TRUE(dropped.empty());
  EXPECT_EQ(dropped.capacity(), 0u);

  // A large frame cut whole gives its memory back as well.
  Bytes whole = {0x00, 0x00, 0x20, 0x00};
  whole.resize(4 + (std::size_t{2} << 20), 0xBB);
  ReceiveBuffer cut;
  cut.Append(whole);
  Bytes frame;
  ASSERT_EQ(CutFrame(cut, frame), FrameCut::kFrame);
  EXPECT_EQ(frame.size(), std::size_t{2} << 20);
  EXPECT_EQ(cut.capacity(), 0u);
}

// After a cut, copying and == see only the two unread bytes. So the copy equals a buffer built
// from those bytes and not one built from the original seven.
TEST(ReceiveBuffer, ComparesAndCopiesTheBytesNotYetCut) {
  ReceiveBuffer spent = {0x01, 0, 0, 0, 0xAA, 0x03, 0x00};
  Bytes frame;
  ASSERT_EQ(CutFrame(spent, frame), FrameCut::kFrame);
  const ReceiveBuffer copy = spent;
  EXPECT_EQ(copy, (ReceiveBuffer{0x03, 0x00}));
  EXPECT_EQ(copy.size(), 2u);
  EXPECT_FALSE(copy == (ReceiveBuffer{0x01, 0, 0, 0, 0xAA, 0x03, 0x00}));
}

}  // namespace
}  // namespace protocol::testing
