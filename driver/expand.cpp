#include "driver/expand.h"

#include "config/cfg_state.h"
#include "driver/random.h"
#include "shared/pattern_syntax.h"

char ExpansionBuffer[kExpansionLimit + 1];

namespace {

// The first pattern, in table order, whose placeholder is exactly `ch`; none
// when no pattern has it. Later patterns with the same placeholder are never
// used.
const char* PatternFor(char ch) {
  for (uint8_t i = 1; i <= Cfg.PatternCount && i <= kMaxPatterns; ++i) {
    const char* pattern = Cfg.Patterns[i];
    if (pattern != nullptr && pattern[0] == ch) return pattern;
  }
  return nullptr;
}

}  // namespace

void ExpandTemplate(const char* from_template) {
  char* out = ExpansionBuffer;
  uint32_t room = kExpansionLimit;
  const char* in = from_template != nullptr ? from_template : "";

  while (room > 0 && *in != '\0') {
    const char* pattern = PatternFor(*in);
    if (pattern == nullptr) {
      *out++ = *in;
      --room;
    } else {
      // One draw per occurrence, even for a pattern with one alternative or
      // none; k is 1 when there are none.
      uint32_t k = RandomDraw(CountSeparators(pattern)) + 1;
      char separator = pattern[1];
      // The alternative is copied as it stands: placeholders inside it are
      // not looked at again.
      for (const char* q = AfterSeparator(pattern, k); room > 0 && *q != separator && *q != '\0';
           ++q) {
        *out++ = *q;
        --room;
      }
    }
    ++in;
  }
  *out = '\0';
}
