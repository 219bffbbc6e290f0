// The run's console: its standard output is kept (passed on at once, so that
// what it prints lands exactly where it belongs between the preview's
// notes), and its screen shows nothing, so that the preview's own output is
// all the terminal shows.
#include "preview/console.h"
#include "platform/platform.h"
#include "platform/posix/flavour.h"
#include "platform/raw.h"
#include "preview/observed.h"

namespace {

std::string* sink = &preview::Run.output;

}  // namespace

void preview::OutputTo(std::string& to) {
  sink = &to;
}

namespace raw {

bool StdOutImmediate() {
  return true;
}

bool StdOutWrite(const char* bytes, uint32_t count) {
  sink->append(bytes, count);
  return true;
}

}  // namespace raw

void ScreenStartUp() {}

void ScreenWrite(uint16_t, uint16_t, const String255&, uint8_t) {}

// The flavour's fixed rows; quib2's screen as it is without a terminal. The
// rows decide only where on the screen a status line goes.
uint16_t ScreenRows() {
  return kFlavour.fixed_screen_rows;
}
