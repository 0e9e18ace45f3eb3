#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/byte_stream.h"
#include "protocol/json_value.h"
#include "protocol/protocol_definitions.h"

namespace protocol {

// Records nest at most this deep; a definition that nests deeper is refused.
inline constexpr int kMaxRecordDepth = 32;

// The "Num" wire form: eight bytes, least significant first; values below 0 go out as 0.
void WriteNum(ByteStream& stream, int64_t value);
int64_t ReadNum(ByteStream& stream);

// Writes one record by its field object. False when a value has the wrong kind
// for its field (a sender's mistake): the frame must then not be sent.
bool EncodeFields(ByteStream& stream, const JsonValue& params, const JsonValue& field_object);

// What decoding found wrong with a frame from outside.
struct DecodeProblem {
  bool protocol_error = false;  // the framing is broken: the link must be closed
  std::string what;             // for the log line; also set for an odd answer read tolerantly
};

// Values (records, fields, elements) one decode makes beyond two per byte of its input:
// records read past the end and elements that take no bytes ("Long") have no bytes of
// their own. Past the allowance arrays end early.
inline constexpr int64_t kSpareValues = 1024;

// Reads one record by its field object. An array count larger than the bytes left is
// capped by them, the rest reading past the end as 0, empty text or empty array; arrays
// end early past the value allowance; a record nested past kMaxRecordDepth stays empty.
// Each is noted in `problem.what`; none is a protocol error.
JsonValue DecodeFields(ByteStream& stream, const JsonValue& field_object, DecodeProblem& problem);

struct DecodedMessage {
  std::string module;  // empty when the definition lacks the id
  std::string action;
  JsonValue answer;  // empty when the message has no "R"
  DecodeProblem problem;
};

// Decodes one frame (the bytes after its length field): ids, then the fields, or a
// zlib stream (78 9C) of those. A compressed frame that does not inflate, or would
// inflate past its room, gives empty names (the latter noted in `problem.what`); only a
// frame longer than kMaxFrameLength is a protocol error.
DecodedMessage DecodeMessage(const ProtocolDefinitions& defs, std::span<const uint8_t> frame);

struct EncodedRequest {
  std::vector<uint8_t> bytes;  // the item or frame
  std::string params;          // the parameter text after ' became "
  bool ok = true;              // false: a value had the wrong kind; nothing may be sent
};

// Module id, action id, the fields by the message's "S", the trailer: one item of a
// frame, without the length field.
EncodedRequest EncodeRequestItem(const ProtocolDefinitions& defs, std::string_view module,
                                 std::string_view action, std::string_view params, int32_t trailer);

// A whole request frame: the length field, then the item.
EncodedRequest EncodeRequestFrame(const ProtocolDefinitions& defs, std::string_view module,
                                  std::string_view action, std::string_view params,
                                  int32_t trailer);

}  // namespace protocol
