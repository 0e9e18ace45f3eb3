/*
 * Times the program's start-up load of the carried definition (inflate, parse into its JSON value,
 * build lookup tables) against one json-c parse of text inflated beforehand. The reference
 * therefore includes neither inflation nor table building.
 */
#include <benchmark/benchmark.h>
#include <json-c/json.h>

#include "bench_data.h"
#include "benchmarks.h"
#include "protocol/protocol_lookup.h"

namespace bench {

void RegisterDefinitionLoadBenchmarks() {
  // The program's start-up: inflate, parse, load the tables, and a lookup that proves them ready.
  benchmark::RegisterBenchmark("definition load/project", [](benchmark::State& state) {
    for (auto _ : state) {
      protocol::JsonValue document;
      protocol::ProtocolDefinitions defs;
      if (!protocol::ParseProtocolDocument(protocol::BuiltInProtocolDefinition(), document)) {
        state.SkipWithError("the carried definition does not load");
        break;
      }
      protocol::LoadProtocolTables(defs, document);
      // The lookup makes each iteration end with tables that answer a query.
      const int id = protocol::ModuleId(defs, "Battle");
      benchmark::DoNotOptimize(id);
    }
    state.SetItemsProcessed(state.iterations());
  });
  benchmark::RegisterBenchmark("definition load/reference", [](benchmark::State& state) {
    const std::string& text = CarriedDefinitionText();
    for (auto _ : state) {
      json_object* parsed = json_tokener_parse(text.c_str());
      benchmark::DoNotOptimize(parsed);
      // Each parsed tree is released inside the loop, so memory does not accumulate across
      // iterations.
      json_object_put(parsed);
    }
    state.SetItemsProcessed(state.iterations());
  });
}

}  // namespace bench
