#include "driver/status.h"

#include "platform/platform.h"

uint8_t ScreenRow = 2;

// Placeholder bodies until the status display is built.
void ShowBanner(const ShortString<50>&) {}
void ShowStatusLine(const char*, const char*) {}
void ShowRefusal(const char*) {}

void AdvanceScreenRow() {
  ScreenRow = static_cast<uint8_t>(ScreenRow + 1);
  if (ScreenRows() <= ScreenRow) ScreenRow = 2;
}

String255 PadRight(const String255& text, uint8_t, char) { return text; }
String255 FillText(char, uint8_t) { return String255(); }
