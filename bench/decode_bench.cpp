/*
 * Times the program's generic decode of three sample answers against the reference codec's typed
 * decode of the same frame bytes. Before registration, each frame is decoded once by the program.
 * That decode is checked for module and action, for no protocol error, for no BytesAvailableError
 * in the printed answer, and for one known value reached by a dotted path. Any mismatch exits with
 * status 1.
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

// A benchmark of an error path would measure nothing useful: the program's decode must give
// the whole answer, and one value from its deepest record, before anything is timed.
void ExpectWhole(const Bytes& frame, const char* module, const char* action, const char* path,
                 int64_t expected) {
  const protocol::DecodedMessage m = protocol::DecodeMessage(CarriedDefinitions(), frame);
  protocol::JsonValue value = m.answer;
  std::string rest = path;
  // Walks the path one dot-separated step at a time: steps starting with a digit index arrays, and
  // the others name members. "results.7.actions" yields results, 7, actions.
  while (!rest.empty()) {
    const std::string step = rest.substr(0, rest.find('.'));
    // Removes the step and its dot; the last step has no dot after it, so only its own length is
    // erased.
    rest.erase(0, step.size() + (step.size() < rest.size() ? 1 : 0));
    value = step[0] >= '0' && step[0] <= '9' ? protocol::JsonArrayElement(value, std::stoi(step))
                                             : protocol::JsonGetMember(value, step);
  }
  const std::string printed = protocol::JsonToText(m.answer);
  if (m.module != module || m.action != action || m.problem.protocol_error ||
      printed.find("BytesAvailableError") != std::string::npos ||
      protocol::JsonAsInt64(value) != expected) {
    std::fprintf(stderr, "the program does not decode %s.%s whole: %s\n", module, action,
                 printed.c_str());
    std::exit(1);
  }
}

template <typename Answer>
void RegisterPair(const std::string& name, const Answer& sample) {
  // Encoded once at registration and captured by copy, so both sides decode identical bytes and
  // encoding is never timed.
  const Bytes frame = EncodeFrame(sample);
  benchmark::RegisterBenchmark((name + "/project").c_str(), [frame](benchmark::State& state) {
    const protocol::ProtocolDefinitions& defs = CarriedDefinitions();
    for (auto _ : state) {
      protocol::DecodedMessage message = protocol::DecodeMessage(defs, frame);
      benchmark::DoNotOptimize(message);
    }
    state.SetItemsProcessed(state.iterations());
  });
  benchmark::RegisterBenchmark((name + "/reference").c_str(), [frame](benchmark::State& state) {
    for (auto _ : state) {
      Answer answer;
      const bool ok = DecodeFrame(frame, answer);
      benchmark::DoNotOptimize(ok);
      benchmark::DoNotOptimize(answer);
    }
    state.SetItemsProcessed(state.iterations());
  });
}

}  // namespace

void RegisterDecodeBenchmarks() {
  ExpectWhole(EncodeFrame(SampleMainRoleData()), "Role", "Get_main_role_data", "soul", 678901);
  ExpectWhole(EncodeFrame(SampleTownEnter()), "Town", "Enter", "weapon_id", 2041);
  ExpectWhole(EncodeFrame(SampleNextRound()), "Battle", "Next_round",
              "results.7.actions.0.targets.1.effects.0.buffs.0.buff_id", 31);
  RegisterPair("decode/Role.Get_main_role_data (3 fields)", SampleMainRoleData());
  RegisterPair("decode/Town.Enter", SampleTownEnter());
  RegisterPair("decode/Battle.Next_round", SampleNextRound());
}

}  // namespace bench
