// Standard output on descriptor 1. Both flavours pass output on at once to a
// character device (a terminal, /dev/null, /dev/full), as DOS and OS/2 do for
// their devices, and buffer it for a file; quib2 also passes it on at once to
// a pipe.
#include <errno.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/flavour.h"
#include "platform/posix/start_up.h"
#include "platform/raw.h"

namespace {

bool immediate = true;

// Whether descriptor 1 is a character device, or (for quib2) a pipe. One
// that cannot be examined is taken for a file: buffered.
bool PassedOnAtOnce() {
  struct stat info;
  if (fstat(1, &info) != 0) return false;
  return S_ISCHR(info.st_mode) || (kOs2System && S_ISFIFO(info.st_mode));
}

}  // namespace

void StandardOutputStartUp() {
  signal(SIGPIPE, SIG_IGN);
  immediate = PassedOnAtOnce();
}

namespace raw {

bool StdOutImmediate() {
  return immediate;
}

bool StdOutWrite(const char* bytes, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = write(1, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<uint32_t>(n);
  }
  return true;
}

}  // namespace raw
