// The environment and the program's path, from what the system handed over
// at the start.
#include "platform/common/environment.h"
#include "platform/freestanding/port_calls.h"
#include "platform/os2/start_up.h"
#include "platform/platform.h"

String255 EnvValue(const char* name) {
  for (const char* entry = os2::Environment; *entry != '\0'; entry += TextLength(entry) + 1) {
    const char* value = EnvEntryValue(entry, name, kOs2Flavour.env_rule);
    if (value != nullptr) return String255(value);
  }
  return String255();
}

namespace port {

// The text the system stores right before the command line.
String255 ProgramFilePath() {
  const char* start = os2::CommandLine - 1;
  while (start[-1] != '\0') --start;
  return String255(start);
}

}  // namespace port
