// The full path of the running program file: the real path of the
// executable, with every symbolic link resolved.
#include <limits.h>
#include <stdlib.h>

#include "platform/platform.h"

String255 ProgramPath() {
  char path[PATH_MAX];
  if (realpath("/proc/self/exe", path) == nullptr) return String255();
  return String255(path);
}
