// The text screen through VIOCALLS: the mode (for the row count) once at
// start-up, and VioWrtCharStrAtt for every write. Both are 16-bit entries,
// reached through Call16; a pointer they take must lie in our stack, whose
// 16:16 alias the system keeps, so texts are copied there first.
#include "platform/os2/os2_api.h"
#include "platform/platform.h"

namespace {

// VioGetMode wants the record's length set to this.
constexpr uint16_t kModeRecordLength = 34;

uint16_t rows_at_start_up = 0;

// The 16:16 address of a place in our stack.
uint32_t Alias(const void* place) {
  uint32_t linear = reinterpret_cast<uint32_t>(place);
  return ((((linear >> 16) << 3) | 7) << 16) | (linear & 0xFFFF);
}

uint16_t High(uint32_t value) {
  return static_cast<uint16_t>(value >> 16);
}
uint16_t Low(uint32_t value) {
  return static_cast<uint16_t>(value);
}

}  // namespace

// A failing VioGetMode leaves the row count at 0.
void ScreenStartUp() {
  os2::VioModeInfo mode{};
  mode.length = kModeRecordLength;
  uint32_t pointer = Alias(&mode);
  const uint16_t words[] = {High(pointer), Low(pointer), 0};
  if (Call16(VioGetModeEntry, words, 3) == 0) rows_at_start_up = mode.rows;
}

void ScreenWrite(uint16_t column, uint16_t row, const String255& text, uint8_t attribute) {
  if (text.Empty() || column == 0 || row == 0) return;
  char characters[256];
  for (uint8_t i = 0; i < text.Length(); ++i) characters[i] = text.Text()[i];
  uint8_t colours = attribute;
  uint32_t text_pointer = Alias(characters);
  uint32_t attribute_pointer = Alias(&colours);
  const uint16_t words[] = {High(text_pointer),
                            Low(text_pointer),
                            text.Length(),
                            static_cast<uint16_t>(row - 1),
                            static_cast<uint16_t>(column - 1),
                            High(attribute_pointer),
                            Low(attribute_pointer),
                            0};
  Call16(VioWrtCharStrAttEntry, words, 8);
}

uint16_t ScreenRows() {
  return rows_at_start_up;
}
