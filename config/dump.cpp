#include "config/dump.h"

#include "config/cfg_state.h"
#include "driver/expand.h"
#include "platform/platform.h"

namespace {

void WriteLine(const char* text) {
  checked::StdWrite(text);
  checked::StdLineEnd();
}

// `value` in decimal, without padding.
void WriteNumber(uint32_t value) {
  char digits[10];
  uint8_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  char text[sizeof digits];
  for (uint8_t i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  checked::StdWrite(text, n);
}

// A match text stored with a leading line feed was written with a '^'.
void WriteMatch(const char* match) {
  if (match == nullptr) return;
  if (match[0] == '\n') {
    checked::StdWrite("^");
    ++match;
  }
  checked::StdWrite(match);
}

}  // namespace

void DumpConfiguration() {
  WriteLine(" -- quib dump begin --");
  if (DefaultFrom != nullptr) {
    checked::StdWrite("default =*> ");
    WriteLine(DefaultFrom);
  }
  if (PadHeader != nullptr) {
    checked::StdWrite("pad header =+> ");
    WriteLine(PadHeader);
  }
  for (uint8_t i = 1; i <= RuleCount; ++i) {
    WriteMatch(RuleMatch[i]);
    checked::StdWrite(" -*> ");
    if (RuleFrom[i] != nullptr) checked::StdWrite(RuleFrom[i]);
    checked::StdLineEnd();
  }
  for (uint8_t i = 1; i <= PatternCount; ++i) {
    checked::StdWrite("[");
    WriteNumber(CountSeparators(Patterns[i]));
    checked::StdWrite("]>> ");
    WriteLine(Patterns[i]);
  }
  WriteLine(" -- quib dump end --");
}
