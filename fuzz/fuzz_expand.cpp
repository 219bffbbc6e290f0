// Template expansion on arbitrary templates and patterns. After every call:
// at most 1024 characters and a terminator in ExpansionBuffer, and the
// random generator advanced exactly once per placeholder occurrence taken
// from the template, both measured against a plain model of the expansion
// written here.
//
// Input: four bytes of generator seed, then texts separated by zero bytes:
// the last is the template, the others are the patterns (empty ones are
// left out, as the configuration never holds an empty text; at most 35).
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "config/cfg_state.h"
#include "config/placeholder_index.h"
#include "driver/driver_state.h"
#include "driver/expand.h"
#include "driver/random.h"
#include "platform/fake/fake_platform.h"

namespace {

constexpr size_t kLimit = 1024;

[[noreturn]] void Fail(const std::string& what) {
  fprintf(stderr, "expansion broken: %s\n", what.c_str());
  abort();
}

uint32_t Advance(uint32_t state) {
  return state * 134775813u + 1u;
}

struct Expected {
  std::string text;
  uint32_t draws = 0;
  uint32_t state = 0;
};

// The expansion as the template language defines it: each character of the
// template is copied, or, when it is the placeholder (first character) of a
// pattern, the first such pattern draws one of its alternatives (the pieces
// after each occurrence of its second character) with equal chances. Output
// stops at 1024 characters, and so does the reading of the template.
Expected Model(const std::string& from_template, const std::vector<std::string>& patterns,
               uint32_t seed) {
  Expected expected;
  expected.state = seed;
  for (size_t i = 0; i < from_template.size() && expected.text.size() < kLimit; ++i) {
    const std::string* pattern = nullptr;
    for (const std::string& candidate : patterns)
      if (candidate[0] == from_template[i]) {
        pattern = &candidate;
        break;
      }
    if (pattern == nullptr) {
      expected.text += from_template[i];
      continue;
    }
    std::vector<size_t> separators;  // places of the separator in the pattern
    if (pattern->size() > 1)
      for (size_t j = 0; j < pattern->size(); ++j)
        if ((*pattern)[j] == (*pattern)[1]) separators.push_back(j);
    expected.state = Advance(expected.state);
    ++expected.draws;
    uint64_t pick = (static_cast<uint64_t>(expected.state) * separators.size()) >> 32;
    if (separators.empty()) continue;
    size_t begin = separators[pick] + 1;
    size_t end = pick + 1 < separators.size() ? separators[pick + 1] : pattern->size();
    expected.text += pattern->substr(begin, end - begin).substr(0, kLimit - expected.text.size());
  }
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint32_t seed = static_cast<uint32_t>(data[0]) << 24 | static_cast<uint32_t>(data[1]) << 16 |
                  static_cast<uint32_t>(data[2]) << 8 | data[3];
  std::string rest(reinterpret_cast<const char*>(data) + 4, size - 4);
  std::vector<std::string> texts;
  for (size_t begin = 0;;) {
    size_t end = rest.find('\0', begin);
    texts.push_back(rest.substr(begin, end == std::string::npos ? end : end - begin));
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  std::string from_template = texts.back();
  texts.pop_back();
  std::vector<std::string> patterns;
  for (const std::string& text : texts)
    if (!text.empty() && patterns.size() < kMaxPatterns) patterns.push_back(text);

  fake::ResetAll();
  Cfg.PatternCount = static_cast<uint8_t>(patterns.size());
  for (size_t i = 0; i < patterns.size(); ++i) Cfg.Patterns[i + 1] = patterns[i].data();
  BuildPlaceholderIndex();
  SeedRandom(seed);

  ExpandTemplate(from_template.c_str());

  size_t length = 0;
  while (length <= kLimit && ExpansionBuffer[length] != '\0') ++length;
  if (length > kLimit) Fail("more than 1024 characters without a terminator");
  Expected expected = Model(from_template, patterns, seed);
  uint32_t draws = 0;
  for (uint32_t state = seed; state != Driver.RandomState && draws <= expected.draws; ++draws)
    state = Advance(state);
  if (draws != expected.draws)
    Fail(std::to_string(expected.draws) + " placeholder occurrences, " +
         (draws > expected.draws ? "more" : std::to_string(draws)) + " draws");
  if (std::string(ExpansionBuffer, length) != expected.text)
    Fail("expansion differs from the model");

  // The pattern texts belong to this function, not to the platform's memory.
  for (auto& pattern : Cfg.Patterns) pattern = nullptr;
  Cfg.PatternCount = 0;
  fake::ResetAll();
  return 0;
}
