/*
 * Finds a switch's value by scanning all arguments, so a later match overwrites an earlier one.
 */
#include "config/switch.h"

#include "platform/ascii.h"
#include "platform/platform.h"

String255 GetSwitch(char letter) {
  String255 value;
  char wanted = AsciiUpper(letter);
  uint16_t count = ArgCount();
  for (uint16_t i = 1; i <= count; ++i) {
    String255 arg = ArgText(i);
    if (arg.Length() <= 2) continue;
    const char* text = arg.Text();
    if ((text[0] != '-' && text[0] != '/') || AsciiUpper(text[1]) != wanted) continue;
    // "-X:" has length 3 and start 3, so it assigns zero characters over any earlier value.
    uint8_t start = text[2] == ':' ? 3 : 2;
    value.Assign(text + start, arg.Length() - start);
  }
  return value;
}
