// StrPosCI over a typical header of about 900 characters: the searches that
// DoReplace makes (the header name near the start, the pad header in the
// middle, a rule's match text that is not there, so the whole header is
// scanned) and the search for the end of the header in a whole message.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/micro/bench_setup.h"
#include "config/text_match.h"

namespace {

void BM_StrPosCI(benchmark::State& state, const char* pattern) {
  const char* text = bench::kTypicalHeader;
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(StrPosCI(text, pattern));
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::string(bench::kTypicalHeader).size()));
}
BENCHMARK_CAPTURE(BM_StrPosCI, from_near_start, "From: ");
BENCHMARK_CAPTURE(BM_StrPosCI, pad_header_middle, "Message-ID: ");
BENCHMARK_CAPTURE(BM_StrPosCI, rule_missing, "Newsgroups: sci.math");
BENCHMARK_CAPTURE(BM_StrPosCI, anchored_rule_missing, "\nTo: friends@");

void BM_StrPosCIHeaderEnd(benchmark::State& state) {
  std::string message = std::string(bench::kTypicalHeader) + "\n\n" + std::string(2000, 'x');
  for (auto _ : state) benchmark::DoNotOptimize(StrPosCI(message.c_str(), "\n\n"));
}
BENCHMARK(BM_StrPosCIHeaderEnd);

}  // namespace
