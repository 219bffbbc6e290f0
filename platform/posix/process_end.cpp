// The end of the process: the place of a fatal error, the fatal-error line
// and the exit status.
#include <errno.h>
#include <stdint.h>
#include <unistd.h>

#include "platform/common/fatal_line.h"
#include "platform/posix/flavour.h"
#include "platform/raw.h"

// The first byte of the executable's image, placed by the linker.
extern "C" char __executable_start;

#ifdef QUIB_COVERAGE
#include <sys/resource.h>

// Writes the coverage counters, which _exit would otherwise lose.
extern "C" void __gcov_dump();
#endif

namespace {

// The program has one thread, the process's first: OS/2 numbers it 1.
constexpr uint32_t kOnlyThread = 1;

void WriteBestEffort(int fd, const char* bytes, uint32_t count) {
  while (count > 0) {
    ssize_t n = write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    count -= static_cast<uint32_t>(n);
  }
}

}  // namespace

namespace raw {

// The failing call site as an offset into the executable's image, which
// stays the same from run to run whatever address the image is loaded at.
uint32_t ErrorPlace(void* return_address) {
  uintptr_t offset = reinterpret_cast<uintptr_t>(return_address) -
                     reinterpret_cast<uintptr_t>(&__executable_start);
  uint32_t place = static_cast<uint32_t>(offset);
  return place == 0 ? 1 : place;
}

// By the flavour's form: the DOS line on standard output, the OS/2 line on
// standard error.
void FatalLine(int32_t code, uint32_t address) {
  if (kFlavour.fatal_line == FatalLineForm::kOs2) {
    String255 line = Os2FatalLine(code, address, kOnlyThread);
    WriteBestEffort(2, line.Text(), line.Length());
  } else {
    String255 line = DosFatalLine(code, address);
    WriteBestEffort(1, line.Text(), line.Length());
  }
}

void EndProcess(int32_t code) {
#ifdef QUIB_COVERAGE
  // A file-size limit that a test set holds for the program's own files,
  // not for the counters.
  struct rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  __gcov_dump();
#endif
  _exit(code & 0xFF);
}

}  // namespace raw
