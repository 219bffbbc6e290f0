// Environment values from the process's environment, by the flavour's rule:
// quib looks for the name upper-cased and cut to 31 characters, quib2 for
// the name in any letter case. The first matching entry wins.
#include <unistd.h>

#include "platform/common/environment.h"
#include "platform/platform.h"
#include "platform/posix/flavour.h"

String255 EnvValue(const char* name) {
  if (environ == nullptr) return String255();
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const char* value = EnvEntryValue(*entry, name, kFlavour.env_rule);
    if (value != nullptr) return String255(value);
  }
  return String255();
}
