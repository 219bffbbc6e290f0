// The DOS build shows nothing at fixed screen positions: the status display
// goes to standard output only, and the screen counts 25 rows.
#include "platform/build_items.h"
#include "platform/platform.h"

void ScreenStartUp() {}

void ScreenWrite(uint16_t, uint16_t, const String255&, uint8_t) {}

uint16_t ScreenRows() {
  return kDosScreenRows;
}
