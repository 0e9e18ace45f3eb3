// Any bytes as AMF3, read, printed, written back and read again.
#include "amf/amf3_codec.h"
#include "amf_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::AmfRoundTrip<amf::Amf3Codec>(data, size);
}
