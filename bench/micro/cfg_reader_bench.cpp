// ReadCfg of a full configuration: 65 rules, 35 patterns, a default, the pad
// header and both flags, read from the in-memory platform. The reset of the
// program's state between iterations is not timed.
#include <benchmark/benchmark.h>

#include "bench/micro/bench_setup.h"
#include "config/cfg_reader.h"
#include "config/cfg_state.h"

namespace {

void BM_ReadCfgFull(benchmark::State& state) {
  std::string text = bench::ConfigText(65, 35);
  bench::LoadConfig(text);
  if (Cfg.RuleCount != 65 || Cfg.PatternCount != 35) {
    state.SkipWithError("the full configuration did not load");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    bench::ResetWithConfig(text);
    state.ResumeTiming();
    benchmark::DoNotOptimize(ReadCfg());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadCfgFull);

}  // namespace
