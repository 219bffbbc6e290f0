// The DOS build shows nothing at fixed screen positions: the status display
// goes to standard output only, and the screen counts the DOS flavour's
// fixed rows.
#include "platform/flavour.h"
#include "platform/platform.h"

void ScreenStartUp() {}

void ScreenWrite(uint16_t, uint16_t, const String255&, uint8_t) {}

uint16_t ScreenRows() {
  return kDosFlavour.fixed_screen_rows;
}
