// Fills the configuration state directly for the tests of the expansion,
// the status display and the replacement, the way the reader would leave it:
// owned copies, none for an empty text, a leading line feed for an anchored
// rule, and the rule and placeholder indexes built from it. fake::ResetAll() releases
// everything again.
#pragma once

#include <string.h>

#include <utility>
#include <vector>

#include "config/cfg_state.h"
#include "config/placeholder_index.h"
#include "config/rule_index.h"
#include "config/text_match.h"

namespace rewrite_test {

inline char* Owned(const char* text) {
  return text == nullptr ? nullptr : OwnedCopy(text, strlen(text));
}

struct Config {
  // Match text and From template; nullptr for none.
  std::vector<std::pair<const char*, const char*>> rules = {};
  const char* default_from = nullptr;
  std::vector<const char*> patterns = {};
  const char* pad_header = "Message-ID: ";
  bool write_stdout = true;
  bool write_vidio = true;
};

inline void SetPatterns(const std::vector<const char*>& patterns) {
  Cfg.PatternCount = 0;
  for (const char* pattern : patterns) Cfg.Patterns[++Cfg.PatternCount] = Owned(pattern);
  BuildPlaceholderIndex();
}

inline void Load(const Config& config) {
  Cfg.RuleCount = 0;
  for (const auto& [match, from] : config.rules) {
    ++Cfg.RuleCount;
    Cfg.RuleMatch[Cfg.RuleCount] = Owned(match);
    Cfg.RuleFrom[Cfg.RuleCount] = Owned(from);
  }
  Cfg.DefaultFrom = Owned(config.default_from);
  SetPatterns(config.patterns);
  Cfg.PadHeader = Owned(config.pad_header);
  Cfg.WriteStdout = config.write_stdout;
  Cfg.WriteVidio = config.write_vidio;
  BuildRuleIndex();
}

}  // namespace rewrite_test
