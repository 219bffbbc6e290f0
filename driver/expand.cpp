#include "driver/expand.h"

char ExpansionBuffer[kExpansionLimit + 1];

// Placeholder until template expansion is built: copies the template.
void ExpandTemplate(const char* from_template) {
  uint32_t n = 0;
  while (n < kExpansionLimit && from_template[n] != '\0') {
    ExpansionBuffer[n] = from_template[n];
    ++n;
  }
  ExpansionBuffer[n] = '\0';
}

uint32_t CountSeparators(const char*) { return 0; }
const char* AfterSeparator(const char* pattern, uint32_t) { return pattern; }
