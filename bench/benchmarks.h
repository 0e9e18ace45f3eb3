#pragma once

// Each registers its benchmarks in pairs: "<what>/project" measures the program's code and
// "<what>/reference" the reference beside it, so the report can put them side by side.

namespace bench {

void RegisterDecodeBenchmarks();
void RegisterEncodeBenchmarks();
void RegisterCutFrameBenchmarks();
void RegisterInflateBenchmarks();
void RegisterDefinitionLoadBenchmarks();

}  // namespace bench
