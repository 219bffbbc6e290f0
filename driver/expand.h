// Expansion of From templates: placeholder characters become alternatives of
// their pattern, drawn at random.
#pragma once

#include <stdint.h>

// The result of the last ExpandTemplate: at most 1024 characters and a
// terminator. A work area rather than state: it starts as zeros that the
// program file does not carry.
constexpr uint32_t kExpansionLimit = 1024;
extern char ExpansionBuffer[kExpansionLimit + 1];

// Copies `from_template` into ExpansionBuffer with every placeholder
// occurrence replaced by one randomly drawn alternative of its pattern.
void ExpandTemplate(const char* from_template);
