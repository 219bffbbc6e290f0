// Date and time from get date (2Ah) and get time (2Ch).
#include "platform/dos/dos_services.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t kGetDate = 0x2A00;
constexpr uint16_t kGetTime = 0x2C00;

// CH hours, CL minutes, DH seconds, DL hundredths.
dos::Registers Time() {
  dos::Registers r;
  r.ax = kGetTime;
  dos::Call(r);
  return r;
}

}  // namespace

DateTime CurrentDateTime() {
  dos::Registers date;
  date.ax = kGetDate;
  dos::Call(date);  // CX year, DH month, DL day, AL weekday
  dos::Registers time = Time();
  DateTime now{};
  now.year = date.cx;
  now.month = static_cast<uint8_t>(date.dx >> 8);
  now.day = static_cast<uint8_t>(date.dx);
  now.weekday = static_cast<uint8_t>(date.ax);
  now.hour = static_cast<uint8_t>(time.cx >> 8);
  now.minute = static_cast<uint8_t>(time.cx);
  now.second = static_cast<uint8_t>(time.dx >> 8);
  now.hundredths = static_cast<uint8_t>(time.dx);
  return now;
}

// seconds * 2^24 + hundredths * 2^16 + hours * 2^8 + minutes
uint32_t ClockSeed() {
  dos::Registers time = Time();
  return (static_cast<uint32_t>(time.dx) << 16) | time.cx;
}
