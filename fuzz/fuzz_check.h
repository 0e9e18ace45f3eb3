#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz {

// A broken property is a finding like a crash: abort, so that libFuzzer keeps the input and
// the replay fails.
inline void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

}  // namespace fuzz
