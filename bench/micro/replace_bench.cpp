// DoReplace on typical messages, with 1, 20 and 65 rules. Each iteration
// puts the next message into HeaderBuffer as the walker does and rewrites
// it; PutMessage alone shows what that filling costs.
#include <benchmark/benchmark.h>

#include "bench/micro/bench_setup.h"
#include "driver/replace.h"

namespace {

void BM_PutMessageOnly(benchmark::State& state) {
  std::vector<std::string> messages = bench::TypicalMessages(256);
  size_t next = 0;
  for (auto _ : state) {
    bench::PutMessage(messages[next]);
    next = (next + 1) % messages.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PutMessageOnly);

void BM_DoReplace(benchmark::State& state) {
  std::vector<std::string> messages = bench::TypicalMessages(256);
  bench::LoadConfig(bench::ConfigText(static_cast<int>(state.range(0))));
  size_t next = 0;
  for (auto _ : state) {
    bench::PutMessage(messages[next]);
    DoReplace();
    next = (next + 1) % messages.size();
    bench::TrimCaptures();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DoReplace)->ArgName("rules")->Arg(1)->Arg(20)->Arg(65);

}  // namespace
