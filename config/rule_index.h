// The rules' match texts gathered into one prefix tree, so that a single pass
// over a header finds the rule that the plain way finds by searching for one
// rule's text after another: the first rule in table order whose match text
// occurs anywhere in the header, case folded as the searches fold. Built once
// after the configuration is read; a fixed table, nothing obtained.
#pragma once

#include <stdint.h>

// Builds the tree from the rules of the configuration state; a rule without
// a match text never matches.
void BuildRuleIndex();

// Empties the tree; nothing matches until it is built again. For the release
// of the configuration, whose texts the tree points into.
void ClearRuleIndex();

struct RuleHit {
  uint8_t rule;       // 0 when no rule's text occurs
  uint32_t position;  // 1-based start of the rule's first occurrence, 0 for none
};

// The first rule whose match text occurs in `text`, `length` characters and
// a terminator, and where its text first occurs.
RuleHit FirstRuleIn(const char* text, uint32_t length);
