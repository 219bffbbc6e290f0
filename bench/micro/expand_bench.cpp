// ExpandTemplate: a template with two placeholders and one without, with the
// two patterns of the benchmark configuration and with the table full (35
// patterns, the other 33 never used, so each character scans them all).
#include <benchmark/benchmark.h>

#include "bench/micro/bench_setup.h"
#include "driver/expand.h"

namespace {

void BM_ExpandTemplate(benchmark::State& state, const char* from_template) {
  bench::LoadConfig(bench::ConfigText(20, static_cast<int>(state.range(0))));
  for (auto _ : state) {
    ExpandTemplate(from_template);
    benchmark::DoNotOptimize(ExpansionBuffer);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_ExpandTemplate, placeholders, "# Reader <reader@%>")
    ->ArgName("patterns")
    ->Arg(2)
    ->Arg(35);
BENCHMARK_CAPTURE(BM_ExpandTemplate, plain, "Quib Friend <friend@example.org>")
    ->ArgName("patterns")
    ->Arg(2)
    ->Arg(35);

}  // namespace
