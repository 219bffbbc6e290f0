#include "shared/crash_globals.h"

constinit CrashGlobals Crash;
