#include "driver/replace.h"

#include "report/crash_globals.h"

// Placeholder until the replacement is built: leaves every message as it is.
void DoReplace() { LastProcess = "doreplace"; }
