/*
 * Defines the one configuration object and undoes its loading: owned texts are released while the
 * state still points at them, then the defaults return.
 */
#include "config/cfg_state.h"

#include "config/placeholder_index.h"
#include "config/rule_index.h"
#include "platform/platform.h"

// "Inaccessable" is the program's own spelling, which users see in their
// messages: keep it.
const char FallbackFrom[] = "nobody@nowhere.invalid (Quib.Cfg Inaccessable)";
const char DefaultPadHeader[] = "Message-ID: ";

constinit CfgState Cfg;

void ReleaseCfg() {
  for (uint8_t i = 1; i <= Cfg.RuleCount && i <= kMaxRules; ++i) {
    OwnedRelease(Cfg.RuleMatch[i]);
    OwnedRelease(Cfg.RuleFrom[i]);
  }
  for (uint8_t i = 1; i <= Cfg.PatternCount && i <= kMaxPatterns; ++i)
    OwnedRelease(Cfg.Patterns[i]);
  if (!Cfg.DefaultIsBuiltIn) OwnedRelease(Cfg.DefaultFrom);
  OwnedRelease(Cfg.PadHeader);
  Cfg = CfgState{};
  // The rule tree points into the match texts released above, so it must be emptied too.
  ClearRuleIndex();
  ClearPlaceholderIndex();
}
