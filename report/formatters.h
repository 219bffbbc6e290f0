// Date, time and number texts for the error report, and the fixed tables
// and contact line it shows.
#pragma once

#include <stdint.h>

#include "platform/number_text.h"
#include "platform/short_string.h"

// Whom to tell about a fatal error: the value of the report's last line. The
// build sets it from the release's contact (cmake/release.cmake).
#ifndef QUIB_CONTACT_TEXT
#error "QUIB_CONTACT_TEXT is not defined: the build sets it (cmake/release.cmake)"
#endif
inline constexpr ShortString<80> ContactText = QUIB_CONTACT_TEXT;

// Month names 1..12 (index 0 is empty), weekday names 0 (Sunday)..6, and the
// meridiem texts "am" (0) and "pm" (1).
extern const ShortString<12> MonthNames[13];
extern const ShortString<15> WeekdayNames[7];
extern const ShortString<2> MeridiemNames[2];

// One field of the current date or time each; every call asks the clock anew.
uint8_t GetDay();      // 1..31
uint8_t GetMonth();    // 1..12
uint16_t GetYear();    // the full year
uint8_t GetWeekday();  // 0 (Sunday)..6
uint8_t GetHour();     // 0..23
uint8_t GetHour12();   // 1..12
uint8_t GetMinute();   // 0..59
bool IsPm();           // hour above 11

// Upper-case hexadecimal digits, most significant first.
ShortString<2> HexByte(uint8_t value);
ShortString<4> HexWord(uint16_t value);
ShortString<8> HexLong(uint32_t value);

uint16_t HiWord(uint32_t value);
uint16_t LoWord(uint32_t value);

// NumberText followed by "st", "nd", "rd" or "th": 11, 12 and 13 take "th",
// otherwise the last digit decides.
ShortString<30> OrdinalText(int32_t n);

// NumberText with "0" put in front until it is at least `width` characters
// long (at most 30).
ShortString<30> ZeroPadText(int32_t n, uint8_t width);
