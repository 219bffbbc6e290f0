// Standard output on descriptor 1. quib passes output on at once to a
// terminal and buffers it otherwise; quib2 also passes it on at once to a
// pipe.
#include <errno.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/flavour.h"
#include "platform/posix/start_up.h"
#include "platform/raw.h"

namespace {

bool immediate = true;

bool IsPipe(int fd) {
  struct stat info;
  return fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
}

}  // namespace

void StandardOutputStartUp() {
  signal(SIGPIPE, SIG_IGN);
  immediate = isatty(1) != 0 || (kOs2Flavour && IsPipe(1));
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
