/*
 * Draws random answer bodies and frames for the protocol's message definitions, with values chosen
 * to hit the edges of each type. A Writer walks a field description in member order: string types
 * become scalars, JSON arrays become byte-counted lists of records, and objects with "arrlen" and
 * "arr" become counted arrays. For each value it writes the little-endian bytes and, in step,
 * builds the JSON record a decoder would read back. One value budget is shared across all nesting
 * in a Writer, and the Writer may cut any record short. RandomAnswers notes the pushed messages
 * when it is built. Body runs one Writer, and Frame wraps the body with the two ids, may compress
 * it, and adds a length in front.
 */
#include "support/random_answers.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <string_view>

#include "protocol/byte_stream.h"
#include "protocol/protocol_lookup.h"

namespace testing_support {

using protocol::ByteStream;
using protocol::JsonValue;

// Each call moves the state on by a fixed step, and two xor-shift-multiply rounds spread its bits
// over the result, so one seed always gives the same sequence.
uint64_t Draws::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

namespace {

// Turns a literal such as "{}" or "[]" into an empty object or array; the parse result is ignored.
JsonValue Empty(const char* text) {
  JsonValue v;
  protocol::JsonParse(v, text);
  return v;
}

// A uniform pick from a fixed array; because N is known at compile time, Below(N) stays within the
// array. A value listed twice is drawn twice as often.
template <typename T, size_t N>
T OneOf(Draws& d, const T (&values)[N]) {
  return values[d.Below(N)];
}

// Half of the draws an edge of the kind, a quarter a small count, a quarter anywhere in
// the kind's range (`bits` wide, read back signed or not).
int64_t DrawInteger(Draws& d, int bits, bool is_signed) {
  // A shift by 64 is undefined, so the 64-bit kind takes all ones directly. For bits 8 this gives
  // mask 0xFF and top 0x80.
  const uint64_t mask = bits == 64 ? ~0ULL : (1ULL << bits) - 1;
  const uint64_t top = 1ULL << (bits - 1);
  const uint64_t pick = d.Below(4);
  uint64_t raw = 0;
  // Picks 0 and 1 choose the edge list, so half of all draws land there. For a signed 8-bit kind,
  // mask reads back as -1, top as -128 and top - 1 as 127.
  if (pick <= 1) {
    const uint64_t edges[] = {0,        1, mask /* -1, or the greatest */, top - 1, top, top + 1,
                              mask - 1, 2};
    raw = OneOf(d, edges);
  } else if (pick == 2) {
    raw = d.Below(21);
  } else {
    raw = d.Next() & mask;
  }
  // Trims any pick to the kind's width before the sign test.
  raw &= mask;
  // Sign-extends a set top bit. For 8 bits, raw 0x80 becomes -128; for 64 bits, ~mask is 0, so the
  // cast alone reinterprets the value.
  if (is_signed && (raw & top) != 0) return static_cast<int64_t>(raw | ~mask);
  return static_cast<int64_t>(raw);
}

// The 64-bit kind also hits the limits of 32-bit and double-precision integers.
int64_t DrawNum(Draws& d) {
  // One draw in three takes a listed limit; the others go through the signed 64-bit path.
  if (d.Chance(1, 3)) {
    const int64_t edges[] = {int64_t{1} << 31,    (int64_t{1} << 31) - 1, (int64_t{1} << 31) + 1,
                             int64_t{1} << 32,    (int64_t{1} << 32) - 1, (int64_t{1} << 32) + 1,
                             int64_t{1} << 53,    (int64_t{1} << 53) + 1, (int64_t{1} << 53) - 1,
                             -(int64_t{1} << 31), -(int64_t{1} << 53),    9007199254740993};
    return OneOf(d, edges);
  }
  return DrawInteger(d, 64, true);
}

// With single set, the largest and smallest values come from float, so Float answers reach the
// edges of its own range.
double DrawReal(Draws& d, bool single) {
  const double inf = std::numeric_limits<double>::infinity();
  const double big =
      single ? std::numeric_limits<float>::max() : std::numeric_limits<double>::max();
  const double tiny =
      single ? std::numeric_limits<float>::denorm_min() : std::numeric_limits<double>::denorm_min();
  const double edges[] = {0.0,
                          -0.0,
                          1.0,
                          -1.0,
                          0.5,
                          std::nan(""),
                          inf,
                          -inf,
                          big,
                          -big,
                          tiny,
                          2147483648.0,
                          4294967296.0,
                          9007199254740992.0,
                          9.2233720368547758e18,
                          -9.2233720368547758e18};
  // Two draws in three take an edge; these include NaN, both infinities and -0.0.
  if (d.Chance(2, 3)) return OneOf(d, edges);
  // Below(2'000'001) gives 0 to 2000000, so the result is a multiple of 1/8 from -125000 to
  // 125000, which a double holds exactly. For example, a draw of 1000004 gives 4 / 8 = 0.5.
  return static_cast<double>(static_cast<int64_t>(d.Below(2'000'001)) - 1'000'000) / 8.0;
}

std::string DrawText(Draws& d) {
  static const std::string_view kShort[] = {"令狐冲", "青龙帮",     "a",          "0",
                                            "-1",     "2147483648", "it's",       "\"",
                                            "\\",     "{'id':1}",   "任我行\r\n", "东方不败,岳不群",
                                            " ",      "%s%n"};
  // Of the eight outcomes, two give an empty text, one a long text and five a short text from the
  // list.
  switch (d.Below(8)) {
    case 0:
    case 1:
      return {};
    case 2: {  // a few hundred to a few thousand bytes
      std::string text;
      // The length target runs from 200 to 3199 bytes. Whole pieces are appended, so the text can
      // run past the target by part of a piece.
      const uint64_t length = 200 + d.Below(3000);
      while (text.size() < length) text += d.Chance(1, 2) ? "华山论剑" : "sword ";
      return text;
    }
    default:
      return std::string(OneOf(d, kShort));
  }
}

// Elements of one array or list: mostly few, sometimes a few dozen.
int64_t DrawCount(Draws& d) {
  // Each case is a quarter of the draws: 0, then 1 to 3, then 4 to 12, then anywhere in 0 to 40.
  switch (d.Below(4)) {
    case 0:
      return 0;
    case 1:
      return 1 + static_cast<int64_t>(d.Below(3));
    case 2:
      return 4 + static_cast<int64_t>(d.Below(9));
    default:
      return static_cast<int64_t>(d.Below(41));
  }
}

// An integer type name as the definitions spell it, with its width and sign.
struct Kind {
  std::string_view name;
  int bits;
  bool is_signed;
};

// Only these names count as fixed-width integers; "Num" is handled apart as 64 bits.
constexpr Kind kIntegers[] = {{"Byte", 8, true},   {"UnsignedByte", 8, false},
                              {"Short", 16, true}, {"UnsignedShort", 16, false},
                              {"Int", 32, true},   {"UnsignedInt", 32, false}};

// Returns a pointer into the static table, so it stays valid; any other name, "Num" included,
// gives null.
const Kind* IntegerKind(std::string_view name) {
  for (const Kind& k : kIntegers) {
    if (k.name == name) return &k;
  }
  return nullptr;
}

// Writes bits/8 bytes, least significant first. For example, raw 0x1234 with 16 bits gives 0x34
// then 0x12. Higher bits are dropped, so a negative value writes its two's-complement low bytes.
void WriteBits(ByteStream& out, uint64_t raw, int bits) {
  for (int i = 0; i < bits / 8; ++i) out.writeByte(static_cast<int>((raw >> (8 * i)) & 0xFF));
}

// Writes one body while it draws it; what it writes is bounded by the value budget.
class Writer {
 public:
  // Keeps a reference to the caller's Draws, so the caller's sequence goes on through this body.
  explicit Writer(Draws& d) : d_(d) { out_.endian(ByteStream::kLittleEndian); }

  // Goes through the members in the order JsonMemberNames gives. With chance 1 in 16 at the top
  // and 1 in 64 when nested, it stops before a drawn index: with five names and a draw of 2, only
  // the first two are written and recorded.
  JsonValue Record(const JsonValue& fields, bool top) {
    JsonValue record = Empty("{}");
    const std::vector<std::string> names = protocol::JsonMemberNames(fields);
    size_t end = names.size();
    if (!names.empty() && d_.Chance(1, top ? 16 : 64)) {
      end = static_cast<size_t>(d_.Below(names.size()));
      whole_ = false;
    }
    for (size_t i = 0; i < end; ++i)
      Field(record, names[i], protocol::JsonGetMember(fields, names[i]));
    return record;
  }

  std::vector<uint8_t> Bytes() const { return out_.getData(); }
  bool whole() const { return whole_; }
  long members() const { return members_; }

 private:
  // Any other description kind writes no bytes and adds no member.
  void Field(JsonValue& record, const std::string& name, const JsonValue& description) {
    switch (protocol::JsonGetType(description)) {
      case protocol::kJsonString: {
        const std::string type = protocol::JsonAsText(description);
        // A "Long" or unknown type takes no bytes; the decoder notes it under its own name.
        if (IsType(type)) {
          protocol::JsonSetMember(record, name, Scalar(type));
        } else {
          // A type with no reader writes nothing; the record holds the type text under
          // "NoReadError-" plus the name.
          protocol::JsonSetMember(record, "NoReadError-" + name, std::string_view(type));
        }
        break;
      }
      case protocol::kJsonArray: {  // a list: a signed count byte, then records
        JsonValue list = Empty("[]");
        // Now and then a count read back below zero: no record follows.
        const int64_t count =
            d_.Chance(1, 32) ? -1 : Budgeted(std::min<int64_t>(DrawCount(d_), 127));
        // -1 & 0xFF writes 0xFF. The loop below does not run for -1, so no record follows.
        out_.writeByte(static_cast<int>(count & 0xFF));
        // The first element describes every record of the list.
        const JsonValue element = protocol::JsonArrayElement(description, 0);
        for (int64_t i = 0; i < count; ++i)
          protocol::JsonArrayAppend(list, {Record(element, false)});
        protocol::JsonSetMember(record, name, list);
        break;
      }
      case protocol::kJsonObject:
        // An object that lacks either key is skipped without bytes.
        if (protocol::JsonHasMember(description, "arrlen") != 0 &&
            protocol::JsonHasMember(description, "arr") != 0) {
          protocol::JsonSetMember(record, name, Array(name, description));
        }
        break;
      default:
        break;
    }
  }

  JsonValue Array(const std::string& name, const JsonValue& description) {
    JsonValue values = Empty("[]");
    // The "arrlen" text names the width and sign of the count that comes before the elements.
    const Kind* count_kind = IntegerKind(protocol::JsonMemberText(description, "arrlen"));
    // Without a count type the reader takes no element.
    if (!count_kind) return values;
    // The greatest count that fits, for example 32767 for Short and 255 for UnsignedByte.
    const int64_t largest = count_kind->is_signed ? (int64_t{1} << (count_kind->bits - 1)) - 1
                                                  : (int64_t{1} << count_kind->bits) - 1;
    if (count_kind->is_signed && d_.Chance(1, 32)) {  // a count read back below zero
      // All ones in the count's width reads back as -1 in a signed count, and the array stays
      // empty.
      WriteBits(out_, ~0ULL, count_kind->bits);
      return values;
    }
    // Capped at the kind's greatest value so the written count fits its width.
    const int64_t count = Budgeted(std::min(DrawCount(d_), largest));
    WriteBits(out_, static_cast<uint64_t>(count), count_kind->bits);
    const JsonValue element = protocol::JsonGetMember(description, "arr");
    for (int64_t i = 0; i < count; ++i) {
      // An element is a type name, which gives a scalar or a text marker per element with no
      // bytes, or a record description.
      if (protocol::JsonGetType(element) == protocol::kJsonString) {
        const std::string type = protocol::JsonAsText(element);
        if (IsType(type)) {
          protocol::JsonArrayAppend(values, {Scalar(type)});
        } else {
          const std::string unread = "NoReadError-" + name;
          protocol::JsonArrayAppend(values, {std::string_view(unread)});
        }
      } else {
        protocol::JsonArrayAppend(values, {Record(element, false)});
      }
    }
    return values;
  }

  // These are exactly the names Scalar can draw; "Long" and any other name fall to the no-read
  // branch.
  static bool IsType(const std::string& type) {
    return IntegerKind(type) || type == "Num" || type == "Bool" || type == "Double" ||
           type == "Float" || type == "UTF" || type == "String";
  }

  // The count as drawn while the budget lasts; nothing once it is spent.
  int64_t Budgeted(int64_t count) {
    // Once the budget is at or below zero, every count is 0. A single count may overshoot it: with
    // budget 5 and count 40 the budget goes to -35, and all 40 are still granted.
    if (budget_ <= 0) return 0;
    budget_ -= count;
    // members_ counts only granted elements, across every list and array of the body.
    members_ += static_cast<long>(count);
    return count;
  }

  protocol::JsonArg Scalar(const std::string& type) {
    // Each scalar costs one unit of the budget, whether or not the budget is already spent.
    --budget_;
    if (const Kind* k = IntegerKind(type)) {
      const int64_t n = DrawInteger(d_, k->bits, k->is_signed);
      WriteBits(out_, static_cast<uint64_t>(n), k->bits);
      // Only UnsignedInt can exceed the int32 range, so it stays 64-bit; every other integer kind
      // already fits int32.
      if (k->bits == 32 && !k->is_signed) return n;
      return static_cast<int32_t>(n);
    }
    if (type == "Num") {
      const int64_t n = DrawNum(d_);
      WriteBits(out_, static_cast<uint64_t>(n), 64);
      return n;
    }
    // The duplicates make 0 and 1 more likely; the recorded value is whether the byte is nonzero.
    if (type == "Bool") {  // any byte but 0 reads true
      const int byte = static_cast<int>(OneOf(d_, {0, 0, 1, 1, 2, 0x80, 0xFF}));
      out_.writeByte(byte);
      return byte != 0;
    }
    if (type == "Double") {
      const double x = DrawReal(d_, false);
      out_.writeDouble(x);
      return x;
    }
    if (type == "Float") {
      // The narrowed float is both written and returned, so the expected value matches the one
      // that is read back.
      const float x = static_cast<float>(DrawReal(d_, true));
      out_.writeFloat(x);
      return static_cast<double>(x);
    }
    // UTF and String both end here. A deque keeps earlier elements in place on push_back, so views
    // of texts drawn earlier stay valid while the Writer lives.
    texts_.push_back(DrawText(d_));
    out_.writeUTF(texts_.back());
    return std::string_view(texts_.back());
  }

  Draws& d_;
  ByteStream out_;
  bool whole_ = true;
  long members_ = 0;
  // Values one answer may hold: nested arrays of a few dozen would otherwise multiply.
  int64_t budget_ = 3000;
  std::deque<std::string> texts_;  // the texts the answer's values view
};

// Case-sensitive substring match on any of the words; for example, "left_num" and "remain_times"
// both match.
bool NamesACount(const std::string& name) {
  for (const char* word : {"num", "times", "count", "total", "left", "remain"}) {
    if (name.find(word) != std::string::npos) return true;
  }
  return false;
}

// Splits at the first dot. A key with no dot becomes the whole module with an empty action;
// "Mail.Get_unread_list" gives "Mail" and "Get_unread_list".
std::pair<std::string, std::string> SplitKey(const std::string& module_action) {
  const size_t dot = module_action.find('.');
  return {module_action.substr(0, dot),
          dot == std::string::npos ? "" : module_action.substr(dot + 1)};
}

}  // namespace

// Keeps only keys that have answer fields, in the order JsonMemberNames gives for PTL.
RandomAnswers::RandomAnswers(const protocol::ProtocolDefinitions& defs, uint64_t seed)
    : defs_(defs), draws_(seed) {
  for (const std::string& key : protocol::JsonMemberNames(defs.PTL)) {
    const auto [module, action] = SplitKey(key);
    if (!protocol::HasAnswerFields(defs, module, action)) continue;
    if (module == "Notify" || action.starts_with("Notify_") || key == "Mail.Get_unread_list") {
      notifications_.push_back(key);
    }
  }
}

// largest_count looks only at top-level members whose type is an integer of 8 or 16 bits and whose
// name reads as a count, and takes the values as drawn in the record.
RandomBody RandomAnswers::Body(const JsonValue& field_object) {
  Writer writer(draws_);
  RandomBody body;
  body.fields = writer.Record(field_object, true);
  body.bytes = writer.Bytes();
  body.whole = writer.whole();
  body.members = writer.members();
  for (const std::string& name : protocol::JsonMemberNames(field_object)) {
    const Kind* kind = IntegerKind(protocol::JsonMemberText(field_object, name));
    if (kind && kind->bits <= 16 && NamesACount(name)) {
      body.largest_count =
          std::max(body.largest_count, protocol::JsonMemberInt64(body.fields, name));
    }
  }
  return body;
}

// Rejects a key without both parts, or one with no answer fields, before any draw, so such calls
// leave the draw sequence as it was.
std::vector<uint8_t> RandomAnswers::Frame(const std::string& module_action, RandomBody* drawn) {
  const auto [module, action] = SplitKey(module_action);
  if (module.empty() || action.empty() || !protocol::HasAnswerFields(defs_, module, action)) {
    return {};
  }
  ByteStream body;
  body.endian(ByteStream::kLittleEndian);
  // Module id, then action id, one byte each, followed by the body.
  body.writeByte(protocol::ModuleId(defs_, module));
  body.writeByte(protocol::ActionId(defs_, module, action));
  RandomBody fields = Body(protocol::AnswerFields(defs_, module, action));
  body.writeBytes(fields.bytes);
  // The body is handed over before the compression draw; the ids are not part of it.
  if (drawn) *drawn = std::move(fields);
  // The server compresses some answers; the client must take either.
  if (draws_.Chance(1, 12)) body.compress();
  ByteStream frame;
  frame.endian(ByteStream::kLittleEndian);
  frame.writeInt(body.length());
  frame.writeBytes(body.getData());
  return frame.getData();
}

}  // namespace testing_support
