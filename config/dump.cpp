#include "config/dump.h"

#include "config/cfg_state.h"
#include "driver/expand.h"
#include "platform/platform.h"
#include "report/formatters.h"

namespace {

void WriteLine(const char* text) {
  checked::StdWrite(text);
  checked::StdLineEnd();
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
    checked::StdWrite(NumberText(static_cast<int32_t>(CountSeparators(Patterns[i]))));
    checked::StdWrite("]>> ");
    WriteLine(Patterns[i]);
  }
  WriteLine(" -- quib dump end --");
}
