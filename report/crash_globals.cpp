#include "report/crash_globals.h"

ShortString<50> ProgramId = "unknown";
ShortString<45> LastProcess = "unknown";
ShortString<60> Details = "none";
