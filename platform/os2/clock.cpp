// Date and time from DosGetDateTime; the seed from the millisecond counter.
#include "platform/os2/os2_api.h"
#include "platform/platform.h"

DateTime CurrentDateTime() {
  os2::DateTime now{};
  DosGetDateTime(&now);
  // Copied field by field because the system's packed record has another field order; its time
  // zone is dropped.
  DateTime result{};
  result.year = now.year;
  result.month = now.month;
  result.day = now.day;
  result.weekday = now.weekday;
  result.hour = now.hours;
  result.minute = now.minutes;
  result.second = now.seconds;
  result.hundredths = now.hundredths;
  return result;
}

uint32_t ClockSeed() {
  uint32_t milliseconds = 0;
  // First and last index are the same, so the call fills in just one 32-bit value.
  DosQuerySysInfo(os2::kMsCount, os2::kMsCount, &milliseconds, sizeof milliseconds);
  return milliseconds;
}
