// The case-insensitive search over a typical header of about 900 characters:
// the searches that DoReplace makes (the header name near the start, the pad
// header in the middle, a rule's match text that is not there, so the whole
// header is scanned, an anchored one) and the search for the end of the
// header in a whole message. StrPosCI is the general search (configuration
// lines); StrPosCIWithin the one DoReplace uses on HeaderBuffer.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/micro/bench_setup.h"
#include "config/text_match.h"
#include "driver/walker.h"
#include "shared/run_state.h"

namespace {

const char* const kHeaderPatterns[] = {"From: ", "Message-ID: ", "Newsgroups: sci.math",
                                       "\nTo: friends@"};
const char* const kPatternNames[] = {"from_near_start", "pad_header_middle", "rule_missing",
                                     "anchored_rule_missing"};

int64_t HeaderLength() {
  return static_cast<int64_t>(std::string(bench::kTypicalHeader).size());
}

void BM_StrPosCI(benchmark::State& state) {
  const char* pattern = kHeaderPatterns[state.range(0)];
  const char* text = bench::kTypicalHeader;
  state.SetLabel(kPatternNames[state.range(0)]);
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(StrPosCI(text, pattern));
  }
  state.SetBytesProcessed(state.iterations() * HeaderLength());
}
BENCHMARK(BM_StrPosCI)->DenseRange(0, 3);

void BM_StrPosCIWithin(benchmark::State& state) {
  const char* pattern = kHeaderPatterns[state.range(0)];
  bench::PutMessage(bench::kTypicalHeader);
  const char* end = HeaderBuffer + kHeaderBufferSize;
  const char* text = HeaderBuffer;
  state.SetLabel(kPatternNames[state.range(0)]);
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(StrPosCIWithin(text, end, pattern));
  }
  state.SetBytesProcessed(state.iterations() * HeaderLength());
}
BENCHMARK(BM_StrPosCIWithin)->DenseRange(0, 3);

void BM_HeaderEnd(benchmark::State& state) {
  std::string message = std::string(bench::kTypicalHeader) + "\n\n" + std::string(2000, 'x');
  bench::PutMessage(message);
  for (auto _ : state) {
    if (state.range(0) == 0) {
      benchmark::DoNotOptimize(StrPosCI(HeaderBuffer, "\n\n"));
    } else {
      benchmark::DoNotOptimize(
          StrPosCIWithin(HeaderBuffer, HeaderBuffer + kHeaderBufferSize, "\n\n"));
    }
  }
  state.SetLabel(state.range(0) == 0 ? "StrPosCI" : "StrPosCIWithin");
}
BENCHMARK(BM_HeaderEnd)->Arg(0)->Arg(1);

}  // namespace
