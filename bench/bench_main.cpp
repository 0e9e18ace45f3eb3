// Runs every benchmark pair, prints Google Benchmark's table, then each pair side by side with
// the ratio of the program's time to the reference's, and the goals against those figures.
// Goals are reported, never asserted: a slow machine is no failure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "benchmarks.h"

namespace {

struct Figure {
  double seconds = 0;  // CPU time per iteration
  double rate = 0;     // items or bytes per second
  bool bytes = false;
};

struct Pair {
  Figure project;
  Figure reference;
  bool has_project = false;
  bool has_reference = false;
};

// Keeps each run's figures while the console reporter prints as usual. With repetitions the
// median stands for the benchmark.
class PairReporter : public benchmark::ConsoleReporter {
 public:
  // Lets the console reporter print its table first, then files each successful run under its name
  // split at the last slash. The part before the slash keys the pair, and the part after it picks
  // the side. Names without a slash are skipped, and runs with any other suffix fill neither side.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool aggregate = run.run_type == Run::RT_Aggregate;
      // Of the aggregates only the median is kept; mean and stddev would otherwise overwrite it.
      if (aggregate && run.aggregate_name != "median") continue;
      const std::string& name = run.run_name.function_name;
      const std::size_t slash = name.rfind('/');
      if (slash == std::string::npos) continue;
      const std::string side = name.substr(slash + 1);
      Pair& pair = Find(name.substr(0, slash));
      Figure figure;
      // The adjusted CPU time is in the run's own unit; dividing by that unit's multiplier gives
      // seconds, so 250 ns becomes 2.5e-7.
      figure.seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      // A bytes counter takes precedence over an items counter; with neither, the rate stays 0 and
      // prints as an empty cell.
      if (const auto it = run.counters.find("bytes_per_second"); it != run.counters.end()) {
        figure.rate = it->second;
        figure.bytes = true;
      } else if (const auto items = run.counters.find("items_per_second");
                 items != run.counters.end()) {
        figure.rate = items->second;
      }
      // The first plain run fills a side, and a median aggregate always replaces it, so with
      // repetitions the median is what remains.
      if (side == "project" && (aggregate || !pair.has_project)) {
        pair.project = figure;
        pair.has_project = true;
      } else if (side == "reference" && (aggregate || !pair.has_reference)) {
        pair.reference = figure;
        pair.has_reference = true;
      }
    }
  }

  const std::vector<std::pair<std::string, Pair>>& pairs() const { return pairs_; }

 private:
  // The linear search keeps pairs in the order their first run was reported, which is the order
  // the tables print. The returned reference stays valid only until the next insertion.
  Pair& Find(const std::string& key) {
    for (auto& [name, pair] : pairs_) {
      if (name == key) return pair;
    }
    return pairs_.emplace_back(key, Pair{}).second;
  }

  std::vector<std::pair<std::string, Pair>> pairs_;
};

// Picks the unit by magnitude: 0.0025 s prints as 2.50 ms, 3.2e-6 s as 3.20 us, and anything under
// a microsecond in ns.
std::string Time(double seconds) {
  char text[32];
  if (seconds >= 1e-3) {
    std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
  } else if (seconds >= 1e-6) {
    std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
  }
  return text;
}

// A zero or negative rate gives an empty cell. Bytes print in decimal megabytes, so 5e8 B/s shows
// as 500 MB/s.
std::string Rate(const Figure& f) {
  char text[32];
  if (f.rate <= 0) return "";
  if (f.bytes) {
    std::snprintf(text, sizeof text, "%.0f MB/s", f.rate / 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.0f /s", f.rate);
  }
  return text;
}

// Matches by prefix (rfind at position 0), so a short key such as "decode/Town.Enter" finds the
// full registered name. Only pairs with both sides measured count, and the first match in report
// order wins.
const Pair* Lookup(const PairReporter& reporter, const std::string& prefix) {
  for (const auto& [name, pair] : reporter.pairs()) {
    if (name.rfind(prefix, 0) == 0 && pair.has_project && pair.has_reference) return &pair;
  }
  return nullptr;
}

// When nothing was measured, the figure column shows "-" and the met flag is ignored.
void Goal(const char* what, bool measured, bool met, const std::string& figure) {
  std::printf("  %-58s %-24s %s\n", what, measured ? figure.c_str() : "-",
              !measured ? "not measured"
              : met     ? "met"
                        : "MISSED");
}

// Linear means the time per MiB stays flat from 1 to 8 MiB; a cut that moves the rest of the
// buffer per frame makes it grow with the burst.
void PrintBurstGrowth(const PairReporter& reporter) {
  const Pair* first = Lookup(reporter, "one burst of 1 MiB");
  if (first == nullptr) {
    Goal("one burst: time linear in its size over 1-8 MiB", false, false, "");
    return;
  }
  std::printf("  one burst, time per MiB relative to 1 MiB (project / reference):");
  double worst = 0;
  for (const int mib : {1, 2, 4, 8}) {
    const Pair* p = Lookup(reporter, "one burst of " + std::to_string(mib) + " MiB");
    if (p == nullptr) continue;
    // Time per MiB is taken relative to the 1 MiB time: if 1 MiB takes 2 ms and 8 MiB takes 20 ms,
    // the 8 MiB figure is 20 / 8 / 2 = 1.25. Only the project's worst figure is judged against
    // 1.5; the 1 MiB entry is 1 by construction.
    const double project = p->project.seconds / mib / first->project.seconds;
    const double reference = p->reference.seconds / mib / first->reference.seconds;
    worst = std::max(worst, project);
    std::printf("  %d MiB %.2f / %.2f", mib, project, reference);
  }
  std::printf("\n");
  char figure[64];
  std::snprintf(figure, sizeof figure, "%.2fx per MiB", worst);
  Goal("one burst: time linear in its size over 1-8 MiB (per MiB within 1.5x)", true, worst <= 1.5,
       figure);
}

void PrintGoals(const PairReporter& reporter) {
  std::printf("\nGoals (reported, not asserted)\n");
  char figure[64];
  for (const char* decode :
       {"decode/Role.Get_main_role_data", "decode/Town.Enter", "decode/Battle.Next_round"}) {
    const Pair* p = Lookup(reporter, decode);
    // A missing pair yields a ratio of 0, which would pass, so Goal receives measured = false and
    // prints "not measured" instead.
    const double ratio = p ? p->project.seconds / p->reference.seconds : 0;
    std::snprintf(figure, sizeof figure, "%.1fx", ratio);
    Goal((std::string(decode) + " within 10x of the reference").c_str(), p != nullptr, ratio <= 10,
         figure);
  }
  // Judged on the project's items per second; each iteration decodes one frame.
  if (const Pair* p = Lookup(reporter, "decode/Role.Get_main_role_data"); p != nullptr) {
    std::snprintf(figure, sizeof figure, "%.0f frames/s", p->project.rate);
    Goal("3-field answer above 300,000 frames/s on one core", true, p->project.rate > 300000,
         figure);
  }
  for (const auto& [name, pair] : reporter.pairs()) {
    // Every InflateBytes pair gets its own goal, found by prefix, because those names carry sizes
    // that are known only at registration.
    if (name.rfind("InflateBytes/", 0) != 0 || !pair.has_project || !pair.has_reference) continue;
    const double ratio = pair.project.seconds / pair.reference.seconds;
    std::snprintf(figure, sizeof figure, "%.2fx", ratio);
    Goal((name + " within 1.2x of zlib").c_str(), true, ratio <= 1.2, figure);
  }
  const Pair* burst = Lookup(reporter, "one burst of 8 MiB");
  const double burst_ratio = burst ? burst->project.seconds / burst->reference.seconds : 0;
  std::snprintf(figure, sizeof figure, "%.2fx", burst_ratio);
  Goal("one burst of 8 MiB of small frames within 2x of the reference", burst != nullptr,
       burst_ratio <= 2, figure);
  PrintBurstGrowth(reporter);
  // This goal is absolute: only the project's time counts, against 0.1 s.
  const Pair* load = Lookup(reporter, "definition load");
  Goal("carried definition loaded in under 100 ms", load != nullptr,
       load != nullptr && load->project.seconds < 0.1,
       load != nullptr ? Time(load->project.seconds) : "");
}

// Prints complete pairs only. The ratio is project time over reference time, so 3.00x means the
// program took three times as long.
void PrintPairs(const PairReporter& reporter) {
  std::printf("\n%-58s %12s %14s %12s %14s %8s\n", "pair (CPU time per iteration)", "project", "",
              "reference", "", "ratio");
  for (const auto& [name, pair] : reporter.pairs()) {
    if (!pair.has_project || !pair.has_reference) continue;
    std::printf("%-58s %12s %14s %12s %14s %7.2fx\n", name.c_str(),
                Time(pair.project.seconds).c_str(), Rate(pair.project).c_str(),
                Time(pair.reference.seconds).c_str(), Rate(pair.reference).c_str(),
                pair.project.seconds / pair.reference.seconds);
  }
  std::printf(
      "\nReferences: decode and encode: a hand-written codec of the same messages into plain\n"
      "structs; CutFrame and one burst: a splitter with a read offset; InflateBytes: zlib's "
      "uncompress into a\n"
      "preallocated buffer; definition load: one json-c parse of the inflated text.\n");
  PrintGoals(reporter);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Registration also runs the decode and encode self-checks, which exit with status 1 before
  // anything is timed if the program's output differs.
  bench::RegisterDecodeBenchmarks();
  bench::RegisterEncodeBenchmarks();
  bench::RegisterCutFrameBenchmarks();
  bench::RegisterInflateBenchmarks();
  bench::RegisterDefinitionLoadBenchmarks();
  PairReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The summary reads the reporter only after every run has finished.
  PrintPairs(reporter);
  benchmark::Shutdown();
  return 0;
}
