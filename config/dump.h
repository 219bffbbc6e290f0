// The debug dump of the loaded configuration.
#pragma once

// Writes the configuration state to standard output.
void DumpConfiguration();
