/*
 * Times the program's encoder, which builds a request frame from module and action names plus
 * parameter text through the carried definition, against the reference codec encoding the same
 * request struct. Registration first requires both to produce identical bytes with the same
 * trailer, and exits with status 1 otherwise.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_data.h"
#include "benchmarks.h"
#include "protocol/codec.h"

namespace bench {

namespace {

constexpr int32_t kTrailer = 0x01020304;

template <typename Request>
void RegisterPair(const std::string& name, const char* module, const char* action,
                  const Request& request, const std::string& params) {
  // Both sides must make the same bytes, or the pair compares different work.
  const protocol::EncodedRequest made =
      protocol::EncodeRequestFrame(CarriedDefinitions(), module, action, params, kTrailer);
  // ok alone is not enough; equal bytes ensure both sides do the same work.
  if (!made.ok || made.bytes != EncodeRequestFrame(request, kTrailer)) {
    std::fprintf(stderr, "the program encodes %s.%s otherwise than the reference\n", module,
                 action);
    std::exit(1);
  }
  // Everything is captured by copy, so the name strings and params outlive this function.
  benchmark::RegisterBenchmark((name + "/project").c_str(), [=](benchmark::State& state) {
    const protocol::ProtocolDefinitions& defs = CarriedDefinitions();
    for (auto _ : state) {
      protocol::EncodedRequest frame =
          protocol::EncodeRequestFrame(defs, module, action, params, kTrailer);
      benchmark::DoNotOptimize(frame);
    }
    state.SetItemsProcessed(state.iterations());
  });
  benchmark::RegisterBenchmark((name + "/reference").c_str(), [=](benchmark::State& state) {
    for (auto _ : state) {
      Bytes frame = EncodeRequestFrame(request, kTrailer);
      benchmark::DoNotOptimize(frame);
    }
    state.SetItemsProcessed(state.iterations());
  });
}

}  // namespace

void RegisterEncodeBenchmarks() {
  const LoginRequest login = SampleLogin();
  RegisterPair("encode/Player.Login", "Player", "Login", login, LoginParams(login));
  const SortItemRequest sort = SampleSortItem();
  RegisterPair("encode/Item.Sort_item (12 records)", "Item", "Sort_item", sort,
               SortItemParams(sort));
}

}  // namespace bench
