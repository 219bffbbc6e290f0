// The text screen. quib has none: its writer does nothing and its screen
// has the DOS flavour's fixed row count. quib2 shows the screen on its controlling terminal, apart
// from standard output: the terminal is opened and its size taken once at
// start-up; without one the writer does nothing and the screen has 0 rows.
#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix/flavour.h"
#include "platform/posix/screen_text.h"

namespace {

// The size the writer assumes when the terminal does not tell its own.
constexpr uint16_t kUnknownColumns = 80;
constexpr uint16_t kUnknownRows = 25;

// The terminal's descriptor and its size, together: the descriptor's
// initial value puts the three among the initialised data, whose page every
// run touches anyway, where the size alone would sit on a page of its own
// after the large zeroed buffers and cost a page fault at every run that
// asks for the rows.
struct Terminal {
  int descriptor;
  uint16_t rows;
  uint16_t columns;
};
Terminal terminal = {-1, 0, 0};

// Sends the whole sequence, or as much as the terminal takes: a screen write
// never fails.
void SendToTerminal(const ScreenBytes& sequence) {
  size_t sent = 0;
  while (sent < sequence.length) {
    ssize_t n = write(terminal.descriptor, sequence.bytes + sent, sequence.length - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace

void ScreenStartUp() {
  if (kFlavour.fixed_screen_rows != 0 || terminal.descriptor >= 0) return;
  terminal.descriptor = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (terminal.descriptor < 0) return;
  struct winsize size = {};
  if (ioctl(terminal.descriptor, TIOCGWINSZ, &size) == 0) {
    terminal.rows = size.ws_row;
    terminal.columns = size.ws_col;
  }
}

void ScreenWrite(uint16_t column, uint16_t row, const String255& text, uint8_t attribute) {
  if (kFlavour.fixed_screen_rows != 0 || terminal.descriptor < 0) return;
  uint16_t columns = terminal.columns != 0 ? terminal.columns : kUnknownColumns;
  uint16_t rows = terminal.rows != 0 ? terminal.rows : kUnknownRows;
  ScreenBytes sequence = ScreenSequence(column, row, text, attribute, columns, rows);
  if (sequence.length != 0) SendToTerminal(sequence);
}

uint16_t ScreenRows() {
  return kFlavour.fixed_screen_rows != 0 ? kFlavour.fixed_screen_rows : terminal.rows;
}
