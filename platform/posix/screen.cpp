// The text screen. quib has none: its writer does nothing and its screen
// has 25 rows. quib2 takes the row count of its controlling terminal once at
// start-up (0 without one); its writer does nothing yet.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix/flavour.h"

namespace {

constexpr uint16_t kDosScreenRows = 25;

uint16_t terminal_rows = 0;

uint16_t TerminalRows() {
  int fd = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct winsize size = {};
  uint16_t rows = ioctl(fd, TIOCGWINSZ, &size) == 0 ? size.ws_row : 0;
  close(fd);
  return rows;
}

}  // namespace

void ScreenStartUp() {
  if (kOs2Flavour) terminal_rows = TerminalRows();
}

void ScreenWrite(uint16_t, uint16_t, const String255&, uint8_t) {}

uint16_t ScreenRows() {
  return kOs2Flavour ? terminal_rows : kDosScreenRows;
}
