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

bool WriteObjectValue(protocol::ByteStream& stream, const Variant& value) {
  protocol::ByteStream work;
  work.endian(stream.endian());
  bool failed = false;
  if (stream.objectEncoding() == protocol::ByteStream::kAmf0) {
    Amf0Codec codec;
    codec.WriteValue(work, value);
    failed = codec.write_failed();
  } else {
    Amf3Codec codec;
    codec.WriteValue(work, value);
    failed = codec.write_failed();
  }
  if (failed) return false;
  stream.writeBytes(work.getData());
  return true;
}

}  // namespace amf
