// Date, time and the random generator's seed.
//
// Both come from clock_gettime, so a clock frozen from outside (faketime)
// freezes the date, the time and quib's seed alike.
#include <time.h>

#include "platform/platform.h"
#include "platform/posix/flavour.h"

namespace {

struct tm LocalNow(long& nanoseconds) {
  struct timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  tzset();
  struct tm local = {};
  localtime_r(&now.tv_sec, &local);
  nanoseconds = now.tv_nsec;
  return local;
}

}  // namespace

DateTime CurrentDateTime() {
  long nanoseconds = 0;
  struct tm local = LocalNow(nanoseconds);
  DateTime result = {};
  result.year = static_cast<uint16_t>(local.tm_year + 1900);
  result.month = static_cast<uint8_t>(local.tm_mon + 1);
  result.day = static_cast<uint8_t>(local.tm_mday);
  result.weekday = static_cast<uint8_t>(local.tm_wday);
  result.hour = static_cast<uint8_t>(local.tm_hour);
  result.minute = static_cast<uint8_t>(local.tm_min);
  // A leap second shows as the last second of its minute.
  result.second = static_cast<uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  result.hundredths = static_cast<uint8_t>(nanoseconds / 10000000);
  return result;
}

// quib: the time of day as the DOS clock gives it, seconds * 2^24 +
// hundredths * 2^16 + hours * 2^8 + minutes. quib2: the milliseconds since
// boot, low 32 bits.
uint32_t ClockSeed() {
  if (kOs2System) {
    struct timespec since_boot = {};
    clock_gettime(CLOCK_MONOTONIC, &since_boot);
    uint64_t milliseconds = static_cast<uint64_t>(since_boot.tv_sec) * 1000u +
                            static_cast<uint64_t>(since_boot.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(milliseconds);
  }
  DateTime now = CurrentDateTime();
  return (static_cast<uint32_t>(now.second) << 24) | (static_cast<uint32_t>(now.hundredths) << 16) |
         (static_cast<uint32_t>(now.hour) << 8) | now.minute;
}
