#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "amf/amf0_codec.h"
#include "amf/amf3_codec.h"
#include "amf/dictionary_json.h"
#include "amf/nesting.h"
#include "amf_test_util.h"

namespace amf::test {
namespace {

// AMF3: a dense array whose first element is {"x": "hi"} and whose every later element is
// an object holding two references ("a" and "b") to the element before it. Twenty-nine
// levels are 276 bytes that stand for 2^29 objects written out.
Bytes Amf3Doubling(int levels) {
  Bytes out = {0x09, static_cast<uint8_t>((levels + 1) << 1 | 1), 0x01};
  out = Cat({out, {0x0A, 0x0B, 0x01, 0x03, 'x', 0x06, 0x05, 'h', 'i', 0x01}});
  // Object table: the array is 0, element k is k + 1; string table: x, hi, a, b.
  out = Cat({out, {0x0A, 0x01, 0x03, 'a', 0x0A, 0x02, 0x03, 'b', 0x0A, 0x02, 0x01}});
  for (int k = 2; k <= levels; ++k) {
    const auto ref = static_cast<uint8_t>(k << 1);
    out = Cat({out, {0x0A, 0x01, 0x04, 0x0A, ref, 0x06, 0x0A, ref, 0x01}});
  }
  return out;
}

// The same in AMF0: a strict array of objects, each but the first holding two references
// (type 7) to the one before it.
Bytes Amf0Doubling(int levels) {
  const auto count = static_cast<uint8_t>(levels + 1);
  Bytes out = Cat({{0x0A, 0, 0, 0, count},
                   {0x03, 0x00, 0x01, 'x', 0x02, 0x00, 0x02, 'h', 'i'},
                   {0x00, 0x00, 0x09}});
  for (int k = 1; k <= levels; ++k) {
    const auto ref = static_cast<uint8_t>(k);
    out = Cat({out,
               {0x03, 0x00, 0x01, 'a', 0x07, 0x00, ref, 0x00, 0x01, 'b', 0x07, 0x00, ref},
               {0x00, 0x00, 0x09}});
  }
  return out;
}

// AMF0: a strict array of an object {"s": text} and `references` references to it.
Bytes Amf0SharedText(std::size_t text_bytes, int references) {
  const auto big = [](std::size_t n, int width) {
    Bytes out;
    for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
    return out;
  };
  Bytes out = Cat({{0x0A},
                   big(static_cast<std::size_t>(references) + 1, 4),
                   {0x03, 0x00, 0x01, 's', 0x02},
                   big(text_bytes, 2),
                   Bytes(text_bytes, 'x'),
                   {0x00, 0x00, 0x09}});
  for (int i = 0; i < references; ++i) out = Cat({out, {0x07, 0x00, 0x01}});
  return out;
}

// An AMF3 U29 below 2^14.
Bytes U29(int value) {
  if (value < 0x80) return {static_cast<uint8_t>(value)};
  return {static_cast<uint8_t>(0x80 | value >> 7), static_cast<uint8_t>(value & 0x7F)};
}

// An AMF3 inline text of fewer than 64 bytes.
Bytes Inline3(std::string_view text) {
  return Cat({{static_cast<uint8_t>(text.size() << 1 | 1)}, Ascii(text)});
}

// {"a": t, "b": t} with t the tree one level down; level 0 is an empty tree. Writing level
// n writes 2^(n+1) - 1 trees.
DictionaryTree Doubling(int levels) {
  DictionaryTree current;
  for (int i = 0; i < levels; ++i) {
    DictionaryTree next;
    next.SetTree("a", current);
    next.SetTree("b", current);
    current = next;
  }
  return current;
}

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Small enough for tests to reach quickly, with the values bound a power of two.
constexpr WriteBudget kSmall{.values = 1024, .bytes = 64 << 10};

// The output, or nothing when the writer reports failure.
using WriteFunction = std::optional<std::string> (*)(const Variant&, WriteBudget);

template <typename Codec>
std::optional<std::string> ByCodec(const Variant& value, WriteBudget budget) {
  Codec codec(0, WritePath(budget));
  protocol::ByteStream stream;
  codec.WriteValue(stream, value);
  if (codec.write_failed()) return std::nullopt;
  return AsText(stream.getData());
}

std::optional<std::string> ByJson(const Variant& value, WriteBudget budget) {
  std::string json = WriteJsonValue(value, 0, budget);
  if (json.empty()) return std::nullopt;
  return json;
}

const struct {
  const char* name;
  WriteFunction write;
} kWriters[] = {
    {"amf3", ByCodec<Amf3Codec>},
    {"amf0", ByCodec<Amf0Codec>},
    {"json", ByJson},
};

WriteFunction WriterNamed(std::string_view name) {
  for (const auto& w : kWriters) {
    if (name == w.name) return w.write;
  }
  ADD_FAILURE() << "no writer " << name;
  return ByJson;
}

// The byte stream's object write with the default budget: false leaves the stream as it was.
void ExpectObjectWriteFails(const Variant& value, int encoding) {
  protocol::ByteStream stream = StreamOf({0xAA, 0xBB}, encoding);
  stream.position(1);
  EXPECT_FALSE(WriteObjectValue(stream, value));
  EXPECT_EQ(stream.getData(), (Bytes{0xAA, 0xBB}));
  EXPECT_EQ(stream.position(), 1);
}

// The last element of a doubling array read back, checked to refer twice to the one before.
DictionaryTree CheckedLast(const Variant& array, std::size_t elements) {
  EXPECT_EQ(array.size(), elements);
  if (array.size() != elements) return {};
  const DictionaryTree last(array.at(elements - 1).object());
  EXPECT_EQ(last.GetCount(), 2);
  EXPECT_EQ(last.GetTree("a").GetDictionaryObject(), last.GetTree("b").GetDictionaryObject());
  EXPECT_EQ(last.GetTree("a").GetDictionaryObject(), array.at(elements - 2).object());
  return last;
}

TEST(WriteBudgetTest, TinyInputWithDoublySharedObjectsFailsTheWriters) {
  const Bytes amf3 = Amf3Doubling(29);
  EXPECT_EQ(amf3.size(), 276u);
  protocol::ByteStream stream3 = StreamOf(amf3, 3);
  const Variant from_amf3 = ReadObjectValue(stream3);
  CheckedLast(from_amf3, 30);
  // The default budget, which ends these writes that would otherwise never finish.
  ExpectObjectWriteFails(from_amf3, 3);
  EXPECT_EQ(WriteJsonValue(from_amf3, 0), "");

  protocol::ByteStream stream0 = StreamOf(Amf0Doubling(30), 0);
  const Variant from_amf0 = ReadObjectValue(stream0);
  const DictionaryTree last = CheckedLast(from_amf0, 31);
  for (const auto& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    EXPECT_EQ(writer.write(from_amf0, kSmall), std::nullopt);
  }
  EXPECT_EQ(WriteDictionaryJson(last, 2, kSmall), "");
}

TEST(WriteBudgetTest, CodecStopsAtTheBudgetAndResetStartsAfresh) {
  const Variant value = Doubling(40).GetDictionaryVariant();
  const auto check = [&](auto codec) {
    protocol::ByteStream stream;
    codec.WriteValue(stream, value);
    EXPECT_TRUE(codec.write_failed());
    EXPECT_LE(stream.length(), 16 * static_cast<int>(kSmall.values));
    codec.Reset();
    EXPECT_FALSE(codec.write_failed());
    protocol::ByteStream small;
    codec.WriteValue(small, Doubling(2).GetDictionaryVariant());
    EXPECT_FALSE(codec.write_failed());
    EXPECT_GT(small.length(), 0);
  };
  check(Amf3Codec(0, WritePath(kSmall)));
  check(Amf0Codec(0, WritePath(kSmall)));
}

TEST(WriteBudgetTest, SharedSubtreeIsWrittenInFullAtEachParent) {
  const Variant shared = Tree({{"x", Num(1)}});
  const Variant root = Tree({{"a", shared}, {"b", shared}});
  const Bytes one = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
  const Bytes amf0_shared = Cat({{0x03, 0x00, 0x01, 'x', 0x00}, one, {0x00, 0x00, 0x09}});
  // The second copy refers to the first's traits and to the key "x", as any tree would.
  EXPECT_EQ(Written(root, 3),
            (Bytes{0x0A, 0x0B, 0x01, 0x03, 'a',  0x0A, 0x01, 0x03, 'x',  0x04, 0x01,
                   0x01, 0x03, 'b',  0x0A, 0x01, 0x02, 0x04, 0x01, 0x01, 0x01}));
  EXPECT_EQ(Written(root, 0), Cat({{0x03, 0x00, 0x01, 'a'},
                                   amf0_shared,
                                   {0x00, 0x01, 'b'},
                                   amf0_shared,
                                   {0x00, 0x00, 0x09}}));
  EXPECT_EQ(WriteJsonValue(root, 0), R"({"a":{"x":1},"b":{"x":1}})");
}

// The bound is the budget itself: the largest doubling tree within it is written whole,
// the next one fails.
TEST(WriteBudgetTest, TreeCountWithinTheBudgetIsWrittenOneLevelMoreFails) {
  static_assert(std::has_single_bit(kSmall.values));
  const int within = std::bit_width(kSmall.values) - 2;  // 2^(within+1) - 1 trees
  const Variant fits = Doubling(within).GetDictionaryVariant();
  const Variant over = Doubling(within + 1).GetDictionaryVariant();
  const auto trees = static_cast<std::ptrdiff_t>((std::size_t{2} << within) - 1);
  // The byte that opens each tree; keys and ends never use it.
  const struct {
    const char* writer;
    char marker;
  } cases[] = {{"amf3", 0x0A}, {"amf0", 0x03}, {"json", '{'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.writer);
    const WriteFunction write = WriterNamed(c.writer);
    const auto written = write(fits, kSmall);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(std::ranges::count(*written, c.marker), trees);
    EXPECT_EQ(write(over, kSmall), std::nullopt);
  }
}

// The AMF0 writer's hand-over to AMF3 spends from the same budget: each part fits alone,
// the two together do not.
TEST(WriteBudgetTest, HandOverToAmf3SharesTheBudget) {
  DictionaryTree typed = NewAnnotated(10, "对象");
  typed.SetText(kClassNameKey, "Point");
  typed.SetBool(kDynamicKey, true);
  typed.SetTree(kContentKey, Doubling(9));  // 1022 members below the top, written by AMF3
  const Variant handed = typed.GetDictionaryVariant();
  const Variant plain = Doubling(8).GetDictionaryVariant();  // 511 trees
  EXPECT_NE(ByCodec<Amf0Codec>(handed, kSmall), std::nullopt);
  EXPECT_NE(ByCodec<Amf0Codec>(plain, kSmall), std::nullopt);
  EXPECT_EQ(ByCodec<Amf0Codec>(Arr({plain, handed}), kSmall), std::nullopt);
}

// Few values but many bytes: one large leaf shared by many parents.
TEST(WriteBudgetTest, ByteBudgetBoundsALargeLeafWrittenManyTimes) {
  constexpr std::size_t kLeafBytes = 1024;
  const Variant text = Txt(std::string(kLeafBytes, 'x'));
  // AMF3 writes a text once and then refers to it; a vector of doubles it writes in full.
  DictionaryTree vector = NewAnnotated(15, "矢量");
  vector.SetBool(kFixedVectorKey, false);
  vector.SetValue(kContentKey, Variant::NumberArray(std::vector<double>(kLeafBytes / 8, 0.5)));
  const auto copies = [](const Variant& leaf, std::size_t n) {
    return Arr(std::vector<Variant>(n, leaf));
  };
  constexpr std::size_t kLeavesInBudget = kSmall.bytes / kLeafBytes;
  const struct {
    const char* writer;
    Variant leaf;
  } cases[] = {
      {"amf3", vector.GetDictionaryVariant()},
      {"amf0", text},
      {"json", text},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.writer);
    const WriteFunction write = WriterNamed(c.writer);
    const auto half = write(copies(c.leaf, kLeavesInBudget / 2), kSmall);
    ASSERT_TRUE(half.has_value());
    EXPECT_GT(half->size(), kSmall.bytes / 2);
    EXPECT_EQ(write(copies(c.leaf, kLeavesInBudget * 3 / 2), kSmall), std::nullopt);
  }
}

TEST(WriteBudgetTest, BudgetForAnInputIsASharePerByteBetweenAFloorAndTheFixedBudget) {
  constexpr std::size_t kValuesCap = kMaxWriteValues / kWriteValuesPerInputByte;
  const struct {
    std::size_t input_bytes;
    std::size_t counted;  // the input bytes the shares are taken of; 0 for the fixed budget
  } cases[] = {
      {0, kMinBudgetInputBytes},
      {kMinBudgetInputBytes - 1, kMinBudgetInputBytes},
      {kMinBudgetInputBytes + 1, kMinBudgetInputBytes + 1},
      {kValuesCap, kValuesCap},
      {SIZE_MAX, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input_bytes);
    const WriteBudget budget = WriteBudgetForInput(c.input_bytes);
    const WriteBudget fixed;
    EXPECT_EQ(budget.values, c.counted ? c.counted * kWriteValuesPerInputByte : fixed.values);
    EXPECT_EQ(budget.bytes, c.counted ? c.counted * kWriteBytesPerInputByte : fixed.bytes);
  }
  // One byte past the share that reaches the ceiling keeps the ceiling.
  EXPECT_EQ(WriteBudgetForInput(kValuesCap + 1).values, kMaxWriteValues);
  EXPECT_EQ(WriteBudgetForInput(kValuesCap + 1).bytes, (kValuesCap + 1) * kWriteBytesPerInputByte);
}

// Inputs that a few bytes expand by sharing: the budget of the input cuts them, where the
// fixed budget lets the smaller ones through whole and cuts the corpus ones only after
// about a million values.
TEST(WriteBudgetTest, ExpandingInputIsCutAtTheBudgetOfItsSize) {
  const struct {
    const char* name;
    int encoding;
    Bytes bytes;
    bool fixed_budget_writes_it;
  } cases[] = {
      {"amf3_doubling_12", 3, Amf3Doubling(12), true},
      {"amf0_doubling_12", 0, Amf0Doubling(12), true},
      {"amf0_text_shared_2000_times", 0, Amf0SharedText(2000, 2000), true},
      {"amf3_doubling_29", 3, Amf3Doubling(29), false},
      {"amf0_doubling_30", 0, Amf0Doubling(30), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    protocol::ByteStream stream = StreamOf(c.bytes, c.encoding);
    const Variant value = ReadObjectValue(stream);
    ASSERT_EQ(stream.position(), stream.length());
    const WriteBudget budget = WriteBudgetForInput(c.bytes.size());
    for (const char* name : {c.encoding == 3 ? "amf3" : "amf0", "json"}) {
      SCOPED_TRACE(name);
      const WriteFunction write = WriterNamed(name);
      EXPECT_EQ(write(value, budget), std::nullopt);
      if (c.fixed_budget_writes_it) {
        EXPECT_NE(write(value, WriteBudget{}), std::nullopt);
      }
    }
    // The writer stops near the budget, not after writing all it could.
    protocol::ByteStream partial;
    if (c.encoding == 3) {
      Amf3Codec(0, WritePath(budget)).WriteValue(partial, value);
    } else {
      Amf0Codec(0, WritePath(budget)).WriteValue(partial, value);
    }
    EXPECT_LE(static_cast<std::size_t>(partial.length()), 2 * budget.bytes);
  }
}

// Ordinary inputs larger than the floor, at their densest in values and JSON bytes per
// byte read, and with some sharing: the budget of the input writes them as the fixed one.
TEST(WriteBudgetTest, OrdinaryInputsAreWrittenWholeWithinTheBudgetOfTheirSize) {
  // Dense array of 1000 one-byte values.
  Bytes flags = Cat({{0x09}, U29(1000 << 1 | 1), {0x01}});
  for (int i = 0; i < 1000; ++i) flags.push_back(i % 3 == 0 ? 0x03 : 0x02);
  // 200 typed objects with long member names, all but the first by traits reference.
  const std::string names[] = {"experiencePointsOfTheCharacter", "remainingDailyAttemptsOfTheTask",
                               "isTheRewardAlreadyCollectedHere", "canTheCharacterEnterTheTownNow"};
  Bytes typed = Cat({{0x09}, U29(200 << 1 | 1), {0x01, 0x0A, 0x43}, Inline3("Task")});
  for (const auto& n : names) typed = Cat({typed, Inline3(n)});
  for (int i = 0; i < 200; ++i) {
    if (i > 0) typed = Cat({typed, {0x0A, 0x01}});
    typed = Cat({typed, {0x03, 0x02, 0x01, static_cast<uint8_t>(i % 2 ? 0x03 : 0x02)}});
  }
  // One object of 40 members and 30 references to it.
  Bytes shared = Cat({{0x09}, U29(31 << 1 | 1), {0x01, 0x0A, 0x0B, 0x01}});
  for (int i = 0; i < 40; ++i) {
    shared = Cat({shared, Inline3("k" + std::to_string(i)), {0x04}, U29(i)});
  }
  shared.push_back(0x01);
  for (int i = 0; i < 30; ++i) shared = Cat({shared, {0x0A, 0x02}});
  // An AMF0 object of 100 numbers.
  const Bytes half = {0x3F, 0xE0, 0, 0, 0, 0, 0, 0};
  Bytes numbers = {0x03};
  for (int i = 0; i < 100; ++i) {
    const std::string key = "m" + std::to_string(100 + i);
    numbers = Cat({numbers, {0x00, static_cast<uint8_t>(key.size())}, Ascii(key), {0x00}, half});
  }
  numbers = Cat({numbers, {0x00, 0x00, 0x09}});

  const struct {
    const char* name;
    int encoding;
    Bytes bytes;
  } cases[] = {
      {"amf3_flags", 3, flags},
      {"amf3_typed_list", 3, typed},
      {"amf3_object_shared_30_times", 3, shared},
      {"amf0_numbers", 0, numbers},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.bytes.size(), kMinBudgetInputBytes);
    protocol::ByteStream stream = StreamOf(c.bytes, c.encoding);
    const Variant value = ReadObjectValue(stream);
    ASSERT_EQ(stream.position(), stream.length());
    const WriteBudget budget = WriteBudgetForInput(c.bytes.size());
    for (const char* name : {c.encoding == 3 ? "amf3" : "amf0", "json"}) {
      SCOPED_TRACE(name);
      const WriteFunction write = WriterNamed(name);
      const auto written = write(value, budget);
      EXPECT_EQ(written, write(value, WriteBudget{}));
      if (!written.has_value()) {
        ADD_FAILURE() << "cut at the budget of its size";
        continue;
      }
      if (std::string_view(name) == "json") continue;
      protocol::ByteStream again = StreamOf(Ascii(*written), c.encoding);
      const Variant back = ReadObjectValue(again);
      EXPECT_TRUE(SameValue(back, value)) << Describe(back);
    }
  }
}

TEST(WriteBudgetTest, LengthWithNoU29EncodingFailsTheObjectWrite) {
  // 2^28 bytes need the header (2^28 << 1) | 1, one past the 29 bits.
  const Variant huge = Txt(std::string(std::size_t{1} << 28, 'x'));
  protocol::ByteStream stream = StreamOf({0xAA}, 3);
  bool written = true;
  EXPECT_NO_THROW(written = WriteObjectValue(stream, Arr({Num(1), huge})));
  EXPECT_FALSE(written);
  EXPECT_EQ(stream.getData(), Bytes{0xAA});
}

}  // namespace
}  // namespace amf::test
