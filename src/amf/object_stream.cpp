#include "amf/object_stream.h"

#include "amf/amf0_codec.h"
#include "amf/amf3_codec.h"

namespace amf {

Variant ReadObjectValue(protocol::ByteStream& stream) {
  // Reading never changes the bytes, so the stream is read in place rather than copied.
  if (stream.objectEncoding() == protocol::ByteStream::kAmf0) {
    return Amf0Codec().ReadValue(stream);
  }
  return Amf3Codec().ReadValue(stream);
}

void WriteObjectValue(protocol::ByteStream& stream, const Variant& value) {
  protocol::ByteStream work;
  work.endian(stream.endian());
  if (stream.objectEncoding() == protocol::ByteStream::kAmf0) {
    Amf0Codec().WriteValue(work, value);
  } else {
    Amf3Codec().WriteValue(work, value);
  }
  stream.writeBytes(work.getData());
}

}  // namespace amf
