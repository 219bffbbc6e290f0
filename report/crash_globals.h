// The texts the error report shows: which program, the step most recently
// entered and the packet in work. Each step assigns them on entry and never
// restores them.
#pragma once

#include "platform/short_string.h"

extern ShortString<50> ProgramId;
extern ShortString<45> LastProcess;
extern ShortString<60> Details;
