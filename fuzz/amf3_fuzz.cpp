// Any bytes as AMF3: values are read one after another with one codec (so later values may
// refer to earlier ones), printed as JSON, written back, and what was written is read again.
#include <cstdint>
#include <vector>

#include "amf/amf3_codec.h"
#include "amf/dictionary_json.h"
#include "protocol/byte_stream.h"

namespace {

// Bounds the work per input.
constexpr int kMaxValues = 16;

std::vector<amf::Variant> ReadAll(protocol::ByteStream& stream) {
  amf::Amf3Codec codec;
  std::vector<amf::Variant> values;
  while (stream.bytesAvailable() > 0 && static_cast<int>(values.size()) < kMaxValues) {
    const int before = stream.position();
    values.push_back(codec.ReadValue(stream));
    if (stream.position() == before) break;
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  protocol::ByteStream input;
  input.setData(std::vector<uint8_t>(data, data + size), 0);
  const std::vector<amf::Variant> values = ReadAll(input);

  protocol::ByteStream output;
  amf::Amf3Codec writer;
  for (const amf::Variant& value : values) {
    amf::WriteJsonValue(value, static_cast<int>(size % 4));
    writer.WriteValue(output, value);
  }
  output.position(0);
  ReadAll(output);
  return 0;
}
