#include "activities/events/peak_duel_bracket.h"

namespace events {

namespace {

constexpr double kSlack = 1e-7;
constexpr int kFinal = 6;

struct RoundShape {
  int duels;    // in this round
  int span;     // places that feed one result of the round before
  int offset;   // first result of the round before in "res"
  int results;  // entries "res" must hold
};

// Rounds 2 to 6.
constexpr RoundShape kShapes[] = {
    {16, 2, 0, 32}, {8, 4, 32, 48}, {4, 8, 48, 56}, {2, 16, 56, 60}, {1, 32, 60, 62},
};

// A member read as a number; a missing one as `absent`.
double Number(const protocol::JsonValue& entry, const char* member, double absent) {
  return protocol::JsonHasMember(entry, member) ? protocol::JsonMemberDouble(entry, member)
                                                : absent;
}

bool Present(const protocol::JsonValue& players, int position) {
  if (position < 0 || position >= protocol::JsonArrayLength(players)) return false;
  return Number(protocol::JsonArrayElement(players, position), "pid", 0) > kSlack;
}

bool Fought(const protocol::JsonValue& duel) { return Number(duel, "duel_report_id1", 0) > kSlack; }

// The winner of a duel by its bouts: each bout fought (above -1) counts for the player
// whose index won it; the first player needs strictly more.
int32_t BoutWinner(const protocol::JsonValue& duel) {
  const double first = Number(duel, "index1", -1);
  int first_bouts = 0;
  int second_bouts = 0;
  for (const char* bout : {"duel1", "duel2", "duel3"}) {
    const double winner = Number(duel, bout, -1);
    if (winner + 1 <= kSlack) continue;
    if (winner - first <= kSlack && first - winner <= kSlack) {
      ++first_bouts;
    } else {
      ++second_bouts;
    }
  }
  return protocol::JsonMemberInt(duel, first_bouts > second_bouts ? "index1" : "index2");
}

// The player who came out of one side of a duel: the bout winner once its first bout
// was fought, else the first held place of its span.
int32_t SideWinner(const protocol::JsonValue& duel, const protocol::JsonValue& players, int start,
                   int span) {
  if (Number(duel, "duel1", -1) + 1 > kSlack) return BoutWinner(duel);
  return FirstPresentPlayer(players, start, span);
}

PeakDuelPair Pair(const protocol::JsonValue& players, int a, int b) {
  if (!Present(players, a) || !Present(players, b)) return {};
  return {PeakDuelPair::kPair, a, b};
}

PeakDuelPair FirstRound(const protocol::JsonValue& players) {
  const int duels = protocol::JsonArrayLength(players) / 2;
  for (int k = 1; k <= duels; ++k) {
    const PeakDuelPair pair = Pair(players, 2 * k - 2, 2 * k - 1);
    if (pair.kind == PeakDuelPair::kPair) return pair;
  }
  return {};
}

PeakDuelPair LaterRound(const protocol::JsonValue& players, const protocol::JsonValue& res,
                        const RoundShape& shape) {
  const int s = shape.span;
  for (int k = 1; k <= shape.duels; ++k) {
    const protocol::JsonValue left = protocol::JsonArrayElement(res, shape.offset + 2 * k - 2);
    const protocol::JsonValue right = protocol::JsonArrayElement(res, shape.offset + 2 * k - 1);
    const int left_start = 2 * s * (k - 1);
    const int right_start = 2 * s * k - s;
    const bool left_ready = Fought(left) || FirstPresentPlayer(players, left_start, s) > 0;
    if (!left_ready) continue;
    if (!Fought(right) && FirstPresentPlayer(players, right_start, s) <= 0) continue;
    const PeakDuelPair pair = Pair(players, SideWinner(left, players, left_start, s),
                                   SideWinner(right, players, right_start, s));
    if (pair.kind == PeakDuelPair::kPair) return pair;
  }
  return {};
}

PeakDuelPair TheFinal(const protocol::JsonValue& players, const protocol::JsonValue& res,
                      const RoundShape& shape) {
  const protocol::JsonValue left = protocol::JsonArrayElement(res, shape.offset);
  const protocol::JsonValue right = protocol::JsonArrayElement(res, shape.offset + 1);
  if (!Fought(left) || !Fought(right)) return {};
  return Pair(players, BoutWinner(left), BoutWinner(right));
}

}  // namespace

int32_t FirstPresentPlayer(const protocol::JsonValue& players, int start, int count) {
  for (int i = 0; i < count; ++i) {
    if (!Present(players, start + i)) continue;
    return protocol::JsonMemberInt(protocol::JsonArrayElement(players, start + i), "index");
  }
  return 0;
}

int PeakDuelRound(int32_t state) {
  if (state < 0 || state > 10 || state % 2 != 0) return 0;
  return state / 2 + 1;
}

PeakDuelPair ChoosePeakDuelPair(const protocol::JsonValue& info, int round) {
  const protocol::JsonValue players = protocol::JsonGetMember(info, "players");
  if (round == 1) return FirstRound(players);
  if (round < 2 || round > kFinal) return {};
  const RoundShape& shape = kShapes[round - 2];
  const protocol::JsonValue res = protocol::JsonGetMember(info, "res");
  if (protocol::JsonArrayLength(res) < shape.results) return {PeakDuelPair::kTooFewResults};
  return round == kFinal ? TheFinal(players, res, shape) : LaterRound(players, res, shape);
}

}  // namespace events
