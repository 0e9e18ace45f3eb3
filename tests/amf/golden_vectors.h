#pragma once

#include <string>
#include <vector>

#include "amf_test_util.h"

namespace amf::test {

// One value on the wire, written by hand from the format's rules, and what it reads as.
struct ReadVector {
  std::string name;
  int encoding;    // 0 AMF0, 3 AMF3
  bool annotated;  // read with the type annotation switch on
  Bytes bytes;
  Variant expected;
};

std::vector<ReadVector> GoldenReadVectors();

// Runs of bytes that several vectors share.
inline const Bytes kDoubleOne = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
// 2015-02-27 08:30:00 as milliseconds since 1970-01-01: 1,425,025,800,000.
inline const Bytes kDateMs = {0x42, 0x74, 0xBC, 0xA2, 0x81, 0x74, 0, 0};
inline const platform::DateTime kDate{2015, 2, 27, 8, 30, 0};

}  // namespace amf::test
