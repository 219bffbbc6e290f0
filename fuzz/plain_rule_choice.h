// The rule choice the plain way: each rule's match text searched for on its
// own, in table order, with the plain case-insensitive scan. The fuzz target
// and the unit tests check the rule index against it.
#pragma once

#include <stdint.h>

#include "config/cfg_state.h"
#include "config/rule_index.h"
#include "config/text_match.h"

inline RuleHit PlainRuleChoice(const char* text) {
  for (uint8_t i = 1; i <= Cfg.RuleCount && i <= kMaxRules; ++i) {
    uint32_t position = PosCI(text, Cfg.RuleMatch[i]);
    if (position != 0) return RuleHit{i, position};
  }
  return RuleHit{0, 0};
}
