// The rule search alone (FirstRuleIn) over the headers of typical messages,
// scoped as DoReplace scopes them, with 1, 20 and 65 rules: the largest part
// of the header work, measured without the rest of DoReplace around it.
// Over 256 headers taken again and again the processor learns their
// branches; over 16,384 it cannot, as in a real walk, where every header is
// new. Each header is copied into a buffer first, as the walker copies it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/micro/bench_setup.h"
#include "config/rule_index.h"

namespace {

// The headers of the typical messages, each up to its empty line and at
// most 8192 characters, zero-terminated, with room after the terminator as
// HeaderBuffer has it.
std::vector<std::string> TypicalHeaders(int count) {
  std::vector<std::string> headers;
  for (const std::string& message : bench::TypicalMessages(count)) {
    std::string header = message.substr(0, 8192);
    size_t empty = header.find("\n\n");
    if (empty != std::string::npos) header.resize(empty);
    headers.push_back(header + std::string(16, '\0'));
  }
  return headers;
}

void BM_FirstRuleIn(benchmark::State& state) {
  std::vector<std::string> headers = TypicalHeaders(static_cast<int>(state.range(1)));
  bench::LoadConfig(bench::ConfigText(static_cast<int>(state.range(0))));
  int64_t bytes = 0;
  size_t next = 0;
  static char buffer[8192 + 16];
  for (auto _ : state) {
    const std::string& header = headers[next];
    const auto length = static_cast<uint32_t>(header.size() - 16);
    __builtin_memcpy(buffer, header.data(), header.size());
    benchmark::DoNotOptimize(FirstRuleIn(buffer, length));
    bytes += length;
    next = (next + 1) % headers.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_FirstRuleIn)->ArgNames({"rules", "headers"})->ArgsProduct({{1, 20, 65}, {256, 16384}});

}  // namespace
