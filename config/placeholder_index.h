// Which pattern each template character stands for, and how many
// alternatives that pattern offers, worked out once after the configuration
// is read: the expansion looks up every character of a template.
#pragma once

#include <stdint.h>

#include "config/cfg_state.h"

struct PlaceholderIndexState {
  // For every character, the first pattern in table order whose placeholder
  // it is; 0 for none.
  uint8_t pattern_of[256];
  // For every pattern, the separators in it (CountSeparators).
  uint16_t separators[kMaxPatterns + 1];
};

extern PlaceholderIndexState PlaceholderIndex;

// Builds the index from the patterns of the configuration state.
void BuildPlaceholderIndex();

// Empties it: no character is a placeholder until it is built again.
void ClearPlaceholderIndex();
