// Expansion of From templates: placeholder characters become alternatives of
// their pattern, drawn at random.
#pragma once

#include <stdint.h>

// The result of the last ExpandTemplate: at most 1024 characters and a
// terminator.
constexpr uint32_t kExpansionLimit = 1024;
extern char ExpansionBuffer[kExpansionLimit + 1];

// Copies `from_template` into ExpansionBuffer with every placeholder
// occurrence replaced by one randomly drawn alternative of its pattern.
void ExpandTemplate(const char* from_template);

// The number of characters of `pattern` equal to its second character (the
// separator): its number of alternatives.
uint32_t CountSeparators(const char* pattern);

// The place just after the k-th separator of `pattern` (its end when there
// are fewer; its first character for k = 0).
const char* AfterSeparator(const char* pattern, uint32_t k);
