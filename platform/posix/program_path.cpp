// The full path of the running program file: the real path of the
// executable, with every symbolic link resolved. The system's link to the
// running executable already names it so; realpath() would look at every
// component of it again, one system call each.
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/platform.h"

String255 ProgramPath() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  // A program file that is gone since the start has no path: the link then
  // names one that does not exist.
  if (n <= 0 || path[0] != '/') return String255();
  path[n] = '\0';
  if (access(path, F_OK) != 0) return String255();
  return String255(path);
}
