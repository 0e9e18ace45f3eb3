#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "protocol/json_value.h"
#include "session/game_session.h"

namespace handlers {

// How every handler reads an answer's members. A missing or null member reads
// as 0 or the empty text; a text holding a decimal number reads as that number,
// and a number read as text gives its decimal form.

// The member truncated toward zero; a 32-bit field keeps the low 32 bits.
int32_t ReadInt(const protocol::JsonValue& answer, std::string_view member);
int64_t ReadInt64(const protocol::JsonValue& answer, std::string_view member);
double ReadReal(const protocol::JsonValue& answer, std::string_view member);
std::string ReadText(const protocol::JsonValue& answer, std::string_view member);
// The same conversions for a value already fetched.
int32_t AsInt(const protocol::JsonValue& value);
std::string AsText(const protocol::JsonValue& value);

// Two numbers of an answer are equal when they differ by at most 1e-7.
bool NumbersEqual(double a, double b);
// Whether the member names the session's own player, as a whole 64-bit id: ids
// above 2^53 that agree as doubles are still two players.
bool IsOwnId(const session::GameSession& session, const protocol::JsonValue& answer,
             std::string_view member);
// A truth value of the answer: the member lies within 1e-7 of `constant`.
bool ReadTruth(const protocol::JsonValue& answer, std::string_view member, double constant);

// Keeps a shared reference to the answer in a slot, releasing what it held.
void KeepAnswer(protocol::JsonValue& slot, const protocol::JsonValue& answer);

protocol::JsonValue EmptyArray();
// An empty array when the list is not one yet, so that an append has a place to go.
protocol::JsonValue& ListOf(protocol::JsonValue& list);

// Seconds left until a moment (Unix seconds) of the server clock; the clamped
// form never goes below 0.
int32_t Countdown(const session::GameSession& session, double moment);
int32_t ClampedCountdown(const session::GameSession& session, double moment);

// A named protocol constant of the definition in force ("Module.NAME"), looked up
// in Enum, then Cnum; a missing constant counts as 0.
protocol::JsonValue ProtocolConstant(std::string_view full_name);
// Whether a status member equals the named constant: both numbers within 1e-7,
// or both texts with the same bytes.
bool StatusIs(const protocol::JsonValue& status, std::string_view full_name);

// Parameters of a request, written by the JSON builder so that no value can break
// out of its member. Every quote of a text value is escaped, since the request
// builder turns single quotes into double quotes.
using RequestParam = std::pair<std::string_view, protocol::JsonArg>;
std::string RequestParams(std::initializer_list<RequestParam> members);
std::string ParamsText(const protocol::JsonValue& object);

// One action of a module's switch and the function that reads its answer.
struct ActionEntry {
  const char* action;
  void (*handler)(session::GameSession&, const protocol::JsonValue&);
};

// Runs the entry whose action matches exactly (letter case counts); an action with no
// entry changes nothing.
void DispatchAction(std::span<const ActionEntry> table, session::GameSession& session,
                    std::string_view action, const protocol::JsonValue& answer);

// For actions whose answers only end a wait.
void IgnoreAnswer(session::GameSession& session, const protocol::JsonValue& answer);

}  // namespace handlers
