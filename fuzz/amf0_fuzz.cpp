// Any bytes as AMF0, read, printed, written back and read again.
#include "amf/amf0_codec.h"
#include "amf_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::AmfRoundTrip<amf::Amf0Codec>(data, size);
}
