/*
 * Times protocol::InflateBytes against zlib's uncompress on two inputs: a large battle answer
 * deflated here, and the carried definition as shipped. Each pair first checks that InflateBytes
 * returns exactly the expected length, and exits with status 1 otherwise. Throughput is reported
 * as plain bytes per second.
 */
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "bench_data.h"
#include "benchmarks.h"
#include "protocol/protocol_lookup.h"

namespace bench {

namespace {

Bytes Deflated(const Bytes& plain) {
  // compressBound gives the worst-case output size; the buffer is then shrunk to what compress2
  // actually wrote.
  uLongf size = compressBound(plain.size());
  Bytes out(size);
  if (compress2(out.data(), &size, plain.data(), plain.size(), Z_DEFAULT_COMPRESSION) != Z_OK) {
    std::fprintf(stderr, "compress2 failed\n");
    std::exit(1);
  }
  out.resize(size);
  return out;
}

void RegisterPair(const std::string& what, Bytes compressed, std::size_t plain_size) {
  if (protocol::InflateBytes(compressed).size() != plain_size) {
    std::fprintf(stderr, "InflateBytes does not give the %zu bytes of %s\n", plain_size,
                 what.c_str());
    std::exit(1);
  }
  const std::string name = "InflateBytes/" + what;
  benchmark::RegisterBenchmark(
      (name + "/project").c_str(), [compressed, plain_size](benchmark::State& state) {
        for (auto _ : state) {
          std::vector<uint8_t> plain = protocol::InflateBytes(compressed);
          benchmark::DoNotOptimize(plain);
        }
        state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(plain_size));
      });
  benchmark::RegisterBenchmark(
      (name + "/reference").c_str(), [compressed, plain_size](benchmark::State& state) {
        // The reference reuses one output buffer of the known plain size, while the project side
        // gets a new vector each iteration.
        Bytes plain(plain_size);
        for (auto _ : state) {
          uLongf size = plain.size();
          const int rc = uncompress(plain.data(), &size, compressed.data(), compressed.size());
          benchmark::DoNotOptimize(rc);
          benchmark::DoNotOptimize(plain.data());
        }
        state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(plain_size));
      });
}

}  // namespace

void RegisterInflateBenchmarks() {
  // Scale 5 gives 40 results, which makes the answer large enough to measure.
  const Bytes answer = EncodeFrame(SampleNextRound(5));
  RegisterPair("answer of " + std::to_string(answer.size()) + " B", Deflated(answer),
               answer.size());
  const std::span<const uint8_t> carried = protocol::BuiltInProtocolDefinition();
  RegisterPair("carried definition (" + std::to_string(CarriedDefinitionText().size()) + " B)",
               Bytes(carried.begin(), carried.end()), CarriedDefinitionText().size());
}

}  // namespace bench
