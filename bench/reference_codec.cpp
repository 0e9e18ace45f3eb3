/*
 * Hand-written little-endian encoder and decoder for a few fixed messages. Reader walks a byte
 * span and fails on the first shortfall, while Writer appends to a growing byte vector. Small
 * per-record helpers chain through ReadArray and WriteArray to build the nested battle records.
 * DecodeFrame checks the two id bytes and then reads the fields in the same order EncodeFrame
 * writes them. Request frames also end with a trailer and get a four-byte length in front.
 */
#include "reference_codec.h"

#include <cstring>
#include <type_traits>

namespace bench {

namespace {

// Module and action id pairs; every frame opens with one pair, and Ids rejects any other pair.
constexpr uint8_t kRole = 163, kGetMainRoleData = 3;
constexpr uint8_t kTown = 222, kEnter = 1;
constexpr uint8_t kBattle = 15, kNextRound = 3;
constexpr uint8_t kPlayer = 187, kLogin = 1;
constexpr uint8_t kItem = 203, kSortItem = 6;

// Little-endian reads; the first shortfall makes the whole decode fail.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : at_(bytes.data()), end_(at_ + bytes.size()) {}

  template <typename T>
  bool Read(T& out) {
    using U = std::make_unsigned_t<T>;
    // The size is checked before anything is consumed, so a failed read leaves the position where
    // it was.
    if (static_cast<std::size_t>(end_ - at_) < sizeof(T)) return false;
    U value = 0;
    // Bytes are joined low byte first, so 0x34 0x12 read as a uint16_t gives 0x1234.
    for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<U>(U{at_[i]} << (8 * i));
    at_ += sizeof(T);
    // Signed types take the two's complement value, so an int8_t read from 0xFF gives -1.
    out = static_cast<T>(value);
    return true;
  }

  bool Read(std::string& out) {
    uint16_t size = 0;
    // A text is a 16-bit length followed by that many bytes; a length of zero gives an empty
    // string.
    if (!Read(size) || static_cast<std::size_t>(end_ - at_) < size) return false;
    out.assign(reinterpret_cast<const char*>(at_), size);
    at_ += size;
    return true;
  }

  // An unsigned-byte count, never above the bytes left.
  template <typename T, typename F>
  bool ReadArray(std::vector<T>& out, F&& element) {
    uint8_t count = 0;
    // Every element here reads at least one byte, so a count above the bytes left cannot fit;
    // checking first keeps resize bounded by the input.
    if (!Read(count) || count > end_ - at_) return false;
    out.resize(count);
    for (T& e : out) {
      // On failure `out` keeps its new size, with the elements before the failure filled and the
      // rest default.
      if (!element(*this, e)) return false;
    }
    return true;
  }

  bool Ids(uint8_t module, uint8_t action) {
    uint8_t m = 0, a = 0;
    // Both id bytes are consumed even when they do not match.
    return Read(m) && Read(a) && m == module && a == action;
  }

 private:
  const uint8_t* at_;
  const uint8_t* end_;
};

class Writer {
 public:
  template <typename T>
  void Write(T value) {
    using U = std::make_unsigned_t<T>;
    // Signed values go out as their two's complement bits, low byte first, which mirrors
    // Reader::Read.
    const auto bits = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
      bytes_.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  }
  void Write(const std::string& text) {
    Write(static_cast<uint16_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
  }
  // Num: values below 0 go out as 0.
  void WriteNum(int64_t value) { Write(static_cast<uint64_t>(value > 0 ? value : 0)); }
  // Count sets the width of the count field: uint8_t for the answers and int8_t for the sort
  // request.
  template <typename Count, typename T, typename F>
  void WriteArray(const std::vector<T>& values, F&& element) {
    Write(static_cast<Count>(values.size()));
    for (const T& e : values) element(*this, e);
  }
  // Returned by reference so the encoders can move the buffer out instead of copying it.
  Bytes& bytes() { return bytes_; }

 private:
  Bytes bytes_;
};

// Each helper chains its reads with &&, so the first failing field stops the whole record. Field
// order must match the matching Write helper.
bool ReadBuff(Reader& r, Buff& b) {
  return r.Read(b.buff_id) && r.Read(b.value) && r.Read(b.round);
}
bool ReadEffect(Reader& r, Effect& e) {
  return r.Read(e.effect_type) && r.Read(e.value) && r.ReadArray(e.buffs, ReadBuff);
}
bool ReadTarget(Reader& r, Target& t) {
  return r.Read(t.is_attacker) && r.Read(t.position) && r.Read(t.health) && r.Read(t.momentum) &&
         r.ReadArray(t.effects, ReadEffect);
}
bool ReadAction(Reader& r, Action& a) {
  return r.Read(a.skill_id) && r.ReadArray(a.targets, ReadTarget);
}
bool ReadResult(Reader& r, RoundResult& x) {
  return r.Read(x.is_attacker) && r.Read(x.position) && r.Read(x.momentum) &&
         r.ReadArray(x.actions, ReadAction);
}
bool ReadJob(Reader& r, JobIndex& j) { return r.Read(j.player_id) && r.Read(j.job_index); }

void WriteBuff(Writer& w, const Buff& b) {
  w.Write(b.buff_id);
  w.Write(b.value);
  w.Write(b.round);
}
void WriteEffect(Writer& w, const Effect& e) {
  w.Write(e.effect_type);
  w.Write(e.value);
  w.WriteArray<uint8_t>(e.buffs, WriteBuff);
}
void WriteTarget(Writer& w, const Target& t) {
  w.Write(t.is_attacker);
  w.Write(t.position);
  w.Write(t.health);
  w.Write(t.momentum);
  w.WriteArray<uint8_t>(t.effects, WriteEffect);
}
void WriteAction(Writer& w, const Action& a) {
  w.Write(a.skill_id);
  w.WriteArray<uint8_t>(a.targets, WriteTarget);
}
void WriteResult(Writer& w, const RoundResult& x) {
  w.Write(x.is_attacker);
  w.Write(x.position);
  w.Write(x.momentum);
  w.WriteArray<uint8_t>(x.actions, WriteAction);
}
void WriteJob(Writer& w, const JobIndex& j) {
  // WriteNum writes a negative player_id as 0, while ReadJob reads it back as a plain int64_t, so
  // a negative id round-trips to 0.
  w.WriteNum(j.player_id);
  w.Write(j.job_index);
}

// The length field goes in front of a request frame's item.
Bytes WithLength(Bytes item) {
  // For an item of 10 bytes, the frame is 0A 00 00 00 followed by those 10 bytes.
  Bytes frame(4 + item.size());
  const auto length = static_cast<uint32_t>(item.size());
  for (int i = 0; i < 4; ++i) frame[i] = static_cast<uint8_t>(length >> (8 * i));
  std::memcpy(frame.data() + 4, item.data(), item.size());
  return frame;
}

}  // namespace

// No decoder checks that the input is used up, so bytes after the last field are ignored.
bool DecodeFrame(std::span<const uint8_t> frame, MainRoleData& out) {
  Reader r(frame);
  return r.Ids(kRole, kGetMainRoleData) && r.Read(out.friend_point) && r.Read(out.soul) &&
         r.Read(out.voucher);
}

bool DecodeFrame(std::span<const uint8_t> frame, TownEnter& out) {
  Reader r(frame);
  return r.Ids(kTown, kEnter) && r.Read(out.player_id) && r.Read(out.at_y) && r.Read(out.pet_id) &&
         r.Read(out.at_x) && r.Read(out.nickname) && r.Read(out.role_id) && r.Read(out.level) &&
         r.Read(out.fashion_id) && r.Read(out.weapon_id) && r.Read(out.group_name);
}

bool DecodeFrame(std::span<const uint8_t> frame, NextRound& out) {
  Reader r(frame);
  return r.Ids(kBattle, kNextRound) && r.Read(out.status) && r.Read(out.now_round) &&
         r.ReadArray(out.attacker_job_indexs, ReadJob) &&
         r.ReadArray(out.defender_job_indexs, ReadJob) && r.ReadArray(out.results, ReadResult);
}

Bytes EncodeFrame(const MainRoleData& answer) {
  Writer w;
  w.Write(kRole);
  w.Write(kGetMainRoleData);
  w.Write(answer.friend_point);
  w.Write(answer.soul);
  w.Write(answer.voucher);
  return std::move(w.bytes());
}

Bytes EncodeFrame(const TownEnter& answer) {
  Writer w;
  w.Write(kTown);
  w.Write(kEnter);
  // A negative player_id goes out as 0, so DecodeFrame on the result gives 0.
  w.WriteNum(answer.player_id);
  w.Write(answer.at_y);
  w.Write(answer.pet_id);
  w.Write(answer.at_x);
  w.Write(answer.nickname);
  w.Write(answer.role_id);
  w.Write(answer.level);
  w.Write(answer.fashion_id);
  w.Write(answer.weapon_id);
  w.Write(answer.group_name);
  return std::move(w.bytes());
}

Bytes EncodeFrame(const NextRound& answer) {
  Writer w;
  w.Write(kBattle);
  w.Write(kNextRound);
  w.Write(answer.status);
  w.Write(answer.now_round);
  w.WriteArray<uint8_t>(answer.attacker_job_indexs, WriteJob);
  w.WriteArray<uint8_t>(answer.defender_job_indexs, WriteJob);
  w.WriteArray<uint8_t>(answer.results, WriteResult);
  return std::move(w.bytes());
}

// The layout is the ids, the fields, then the trailer, and the length prefix covers all of these.
// The two int64_t times go through WriteNum, so a negative time is sent as 0.
Bytes EncodeRequestFrame(const LoginRequest& request, int32_t trailer) {
  Writer w;
  w.Write(kPlayer);
  w.Write(kLogin);
  w.WriteNum(request.unixtime);
  w.WriteNum(request.platform_regdate);
  w.Write(request.client);
  w.Write(request.hashcode);
  w.Write(request.source);
  w.Write(request.username);
  w.Write(request.mix_id);
  w.Write(request.addicted);
  w.Write(trailer);
  return WithLength(std::move(w.bytes()));
}

Bytes EncodeRequestFrame(const SortItemRequest& request, int32_t trailer) {
  Writer w;
  w.Write(kItem);
  w.Write(kSortItem);
  w.Write(request.is_bag);
  // Two nested levels of int8_t counts: the items, and inside each item its original positions.
  w.WriteArray<int8_t>(request.items, [](Writer& item_writer, const SortedItem& item) {
    item_writer.Write(item.item_id);
    item_writer.WriteArray<int8_t>(item.original_pos_infos,
                                   [](Writer& info_writer, const PositionInfo& info) {
                                     info_writer.Write(info.num);
                                     info_writer.Write(info.pos);
                                   });
    item_writer.Write(item.num);
  });
  w.Write(trailer);
  return WithLength(std::move(w.bytes()));
}

}  // namespace bench
