/*
 * Checks InflateRoom and InflateBytes, which decompress a zlib stream into at most a given number
 * of bytes. InflateRoom sets that ceiling from the compressed size. InflateBytes returns an empty
 * result for a broken stream or for output over the ceiling, and sets *over_room true only in the
 * second case. Test data is made with zlib's compress, and a LargestAllocation probe checks that
 * memory use, not just the result, stays within the ceiling.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <limits>
#include <string>

#include "largest_allocation.h"
#include "protocol/protocol_lookup.h"
#include "protocol_test_definition.h"

namespace protocol::testing {
namespace {

// compressBound gives the worst-case size, and the buffer is then trimmed to what compress wrote.
Bytes Deflated(const Bytes& plain) {
  uLongf size = compressBound(plain.size());
  Bytes out(size);
  EXPECT_EQ(compress(out.data(), &size, plain.data(), plain.size()), Z_OK);
  out.resize(size);
  return out;
}

// Text that compresses only a few times over, long enough to need several output steps.
Bytes Sample() {
  // A fixed-seed linear congruential generator picks among 16 letters, so the data is the same on
  // each run and still compresses only a few times over.
  Bytes out;
  uint32_t state = 12345;
  for (int i = 0; i < 300000; ++i) {
    state = state * 1103515245 + 12345;
    out.push_back(static_cast<uint8_t>('a' + (state >> 16) % 16));
  }
  return out;
}

// Room is 100 times the input, capped at 2^30 = 1073741824. 10737418 * 100 = 1073741800 is under
// the cap, 10737419 * 100 = 1073741900 is over it, and size_t max shows the multiply cannot
// overflow.
TEST(InflateRoom, HundredTimesTheInputAtMostOneGibibyte) {
  const struct {
    std::size_t input;
    std::size_t room;
  } cases[] = {
      {0, 0},
      {1, 100},
      {48445, 4844500},
      {10737418, 1073741800},
      {10737419, std::size_t{1} << 30},
      {std::numeric_limits<std::size_t>::max(), std::size_t{1} << 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(InflateRoom(c.input), c.room);
  }
}

TEST(InflateBytes, RoundTrip) {
  const Bytes plain = Sample();
  bool over_room = true;
  const Bytes compressed = Deflated(plain);
  EXPECT_EQ(InflateBytes(compressed, InflateRoom(compressed.size()), &over_room), plain);
  EXPECT_FALSE(over_room);
}

// over_room starts true so the test sees it cleared: a corrupt stream is not reported as a room
// failure.
TEST(InflateBytes, BrokenStreamsGiveNothing) {
  const Bytes compressed = Deflated(Sample());
  Bytes flipped = compressed;
  flipped[flipped.size() / 2] ^= 0xFF;
  const struct {
    const char* name;
    Bytes input;
  } cases[] = {
      {"garbage", {0x01, 0x02, 0x03, 0x04}},
      {"78 9C then garbage", {0x78, 0x9C, 0x01, 0x02, 0x03}},
      {"truncated", Bytes(compressed.begin(), compressed.end() - 5)},
      {"damaged", flipped},
      {"empty", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool over_room = true;
    EXPECT_TRUE(InflateBytes(c.input, InflateRoom(c.input.size()), &over_room).empty());
    EXPECT_FALSE(over_room);
  }
}

// A mebibyte of zeros compresses far more than 100 times, so its own room is too small. One byte
// short also fails, and exactly its size fits.
TEST(InflateBytes, StreamNeedingMoreThanItsRoomGivesNothing) {
  const Bytes zeros(std::size_t{1} << 20, 0x00);
  const Bytes compressed = Deflated(zeros);
  ASSERT_GT(zeros.size(), InflateRoom(compressed.size()));
  const struct {
    std::size_t room;
    bool fits;
  } cases[] = {
      {InflateRoom(compressed.size()), false},
      {zeros.size() - 1, false},
      {zeros.size(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room);
    bool over_room = false;
    const Bytes out = InflateBytes(compressed, c.room, &over_room);
    EXPECT_EQ(out.empty(), !c.fits);
    EXPECT_EQ(over_room, !c.fits);
  }
  // The one-argument form refuses this stream too.
  EXPECT_TRUE(InflateBytes(compressed).empty());
}

TEST(InflateBytes, OutputNeverGrowsPastItsRoom) {
  const Bytes plain = Sample();
  const Bytes compressed = Deflated(plain);
  const std::size_t size = plain.size();
  const struct {
    const char* name;
    std::size_t room;
    bool fits;
  } cases[] = {
      {"one byte short", size - 1, false},
      {"exactly the output", size, true},
      {"one byte to spare", size + 1, true},
      {"far more than needed", 64 * size, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // over_room starts opposite to the expected value, so a missing write would show.
    bool over_room = !c.fits;
    Bytes out;
    std::size_t largest = 0;
    {
      // The probe lives only around this call, so the size it reports comes from InflateBytes.
      const LargestAllocation probe;
      out = InflateBytes(compressed, c.room, &over_room);
      largest = probe.bytes();
    }
    EXPECT_EQ(out.empty(), !c.fits);
    EXPECT_EQ(over_room, !c.fits);
    if (c.fits) {
      EXPECT_EQ(out, plain);
    }
    EXPECT_LE(largest, c.room);
    // The room is a ceiling, not a size to set aside.
    EXPECT_LE(largest, 2 * size);
  }
}

// Two bytes after the end of the zlib stream do not make the result empty.
TEST(InflateBytes, BytesAfterTheStreamAreIgnored) {
  const Bytes plain = {'a', 'b', 'c'};
  Bytes input = Deflated(plain);
  input.insert(input.end(), {0xDE, 0xAD});
  EXPECT_EQ(InflateBytes(input), plain);
}

}  // namespace
}  // namespace protocol::testing
