// Any bytes as AMF values: read one after another with one codec (so later values may
// refer to earlier ones), printed as JSON, written back, and what was written is read again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "amf/dictionary_json.h"
#include "amf/nesting.h"
#include "protocol/byte_stream.h"

namespace fuzz {

// Bounds the work per input.
inline constexpr int kMaxAmfValues = 16;

template <typename Codec>
std::vector<amf::Variant> ReadAllAmf(protocol::ByteStream& stream) {
  Codec codec;
  std::vector<amf::Variant> values;
  while (stream.bytesAvailable() > 0 && static_cast<int>(values.size()) < kMaxAmfValues) {
    const int before = stream.position();
    values.push_back(codec.ReadValue(stream));
    if (stream.position() == before) break;
  }
  return values;
}

template <typename Codec>
int AmfRoundTrip(const uint8_t* data, size_t size) {
  protocol::ByteStream input;
  input.setData(std::vector<uint8_t>(data, data + size), 0);
  const std::vector<amf::Variant> values = ReadAllAmf<Codec>(input);

  // A few bytes that share one tree many times stand for an output of any size: bounding
  // the writes by the input keeps each input cheap. The writer's budget covers all the
  // values; the JSON texts share one of the same size.
  const amf::WriteBudget budget = amf::WriteBudgetForInput(size);
  const std::size_t texts = values.empty() ? 1 : values.size();
  const amf::WriteBudget json_budget{budget.values / texts, budget.bytes / texts};
  protocol::ByteStream output;
  Codec writer(0, amf::WritePath(budget));
  for (const amf::Variant& value : values) {
    amf::WriteJsonValue(value, static_cast<int>(size % 4), json_budget);
    writer.WriteValue(output, value);
  }
  // A failed write (past its budget) leaves bytes that are to be dropped, not read.
  if (writer.write_failed()) return 0;
  output.position(0);
  ReadAllAmf<Codec>(output);
  return 0;
}

}  // namespace fuzz
