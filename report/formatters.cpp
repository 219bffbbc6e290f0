#include "report/formatters.h"

#include "platform/platform.h"

constexpr ShortString<12> MonthNames[13] = {
    "",     "January", "February",  "March",   "April",    "May",      "June",
    "July", "August",  "September", "October", "November", "December",
};

constexpr ShortString<15> WeekdayNames[7] = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
};

constexpr ShortString<2> MeridiemNames[2] = {"am", "pm"};

uint8_t GetDay() {
  return CurrentDateTime().day;
}
uint8_t GetMonth() {
  return CurrentDateTime().month;
}
uint16_t GetYear() {
  return CurrentDateTime().year;
}
uint8_t GetWeekday() {
  return CurrentDateTime().weekday;
}
uint8_t GetHour() {
  return CurrentDateTime().hour;
}
uint8_t GetMinute() {
  return CurrentDateTime().minute;
}

uint8_t GetHour12() {
  uint8_t hour = GetHour();
  if (hour > 12) hour = static_cast<uint8_t>(hour - 12);
  if (hour == 0) hour = 12;
  return hour;
}

bool IsPm() {
  return GetHour() > 11;
}

// One of the report's hex helpers beside HexLong; the report writes only
// HexLong, and the tests call this one.
ShortString<2> HexByte(uint8_t value) {
  ShortString<2> text;
  AppendHex(text, value, 2);
  return text;
}

// Kept beside HexLong as well; only the tests call it.
ShortString<4> HexWord(uint16_t value) {
  ShortString<4> text;
  AppendHex(text, value, 4);
  return text;
}

ShortString<8> HexLong(uint32_t value) {
  ShortString<8> text;
  AppendHex(text, value, 8);
  return text;
}

// The upper half of a 32-bit value, kept with the hex helpers; the report
// does not call it, the tests do.
uint16_t HiWord(uint32_t value) {
  return static_cast<uint16_t>(value >> 16);
}
// The lower half, likewise called only by the tests.
uint16_t LoWord(uint32_t value) {
  return static_cast<uint16_t>(value & 0xFFFF);
}

ShortString<30> OrdinalText(int32_t n) {
  ShortString<30> text = NumberText(n);
  const char* suffix = "th";
  if (n < 11 || n > 13) {
    switch (text.Last()) {
      case '1':
        suffix = "st";
        break;
      case '2':
        suffix = "nd";
        break;
      case '3':
        suffix = "rd";
        break;
      default:
        break;
    }
  }
  text.Append(suffix);
  return text;
}

ShortString<30> ZeroPadText(int32_t n, uint8_t width) {
  ShortString<30> digits = NumberText(n);
  if (width > 30) width = 30;
  ShortString<30> text;
  for (uint8_t i = digits.Length(); i < width; ++i) text.Append('0');
  text.Append(digits);
  return text;
}
