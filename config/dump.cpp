#include "config/dump.h"

// Placeholder until the dump is built.
void DumpConfiguration() {}
