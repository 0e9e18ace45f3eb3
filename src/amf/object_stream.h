#pragma once

#include "amf/variant.h"
#include "protocol/byte_stream.h"

namespace amf {

// The byte stream's object read: one AMF3 value when the stream's object encoding is not
// 0, else one AMF0 value, read at the stream's position; the position ends behind it.
Variant ReadObjectValue(protocol::ByteStream& stream);

// The byte stream's object write: the value in AMF3 when the object encoding is not 0,
// else in AMF0, written at the stream's position in the stream's byte order. The bytes are
// made apart first, so a value that cannot be written (past the write budget, or a length
// with no encoding) leaves the stream unchanged and gives false; the caller logs it.
bool WriteObjectValue(protocol::ByteStream& stream, const Variant& value);

}  // namespace amf
