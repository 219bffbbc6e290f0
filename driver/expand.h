// Expansion of From templates: placeholder characters become alternatives of
// their pattern, drawn at random.
#pragma once

#include "driver/driver_state.h"

// Copies `from_template` into the driver's ExpansionBuffer with every placeholder
// occurrence replaced by one randomly drawn alternative of its pattern.
void ExpandTemplate(const char* from_template);
