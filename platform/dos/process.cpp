// Standard output on handle 1, the place of a fatal error, the fatal-error
// line and the end of the process.
#include "platform/common/fatal_line.h"
#include "platform/dos/dos_services.h"
#include "platform/raw.h"

namespace {

constexpr uint16_t kStdOutHandle = 1;
// Device information: bit 7 set for a character device (console, printer).
constexpr uint16_t kDeviceInformation = 0x4400;
constexpr uint16_t kIsCharacterDevice = 0x80;
constexpr uint16_t kWrite = 0x4000;
constexpr uint16_t kTerminate = 0x4C00;
// The program image starts one paragraph block after the PSP.
constexpr uint16_t kPspParagraphs = 0x10;

enum class OutputKind : uint8_t { kUnknown, kDevice, kFile };
OutputKind output_kind = OutputKind::kUnknown;

bool WriteStdOut(const char* bytes, uint32_t count) {
  dos::Registers r;
  r.ax = kWrite;
  r.bx = kStdOutHandle;
  r.cx = static_cast<uint16_t>(count);
  r.dx = dos::Offset(bytes);
  return !dos::Call(r) && r.ax == count;
}

uint16_t CodeSegment() {
  uint16_t segment;
  asm("movw %%cs, %0" : "=r"(segment));
  return segment;
}

}  // namespace

namespace raw {

// Asked once: the handle does not change its kind during the run.
bool StdOutImmediate() {
  if (output_kind == OutputKind::kUnknown) {
    dos::Registers r;
    r.ax = kDeviceInformation;
    r.bx = kStdOutHandle;
    bool device = !dos::Call(r) && (r.dx & kIsCharacterDevice) != 0;
    output_kind = device ? OutputKind::kDevice : OutputKind::kFile;
  }
  return output_kind == OutputKind::kDevice;
}

// The buffer of the shared code is far smaller than one call can move.
bool StdOutWrite(const char* bytes, uint32_t count) {
  if (count == 0) return true;
  return WriteStdOut(bytes, count);
}

// Code segment relative to the start of the program image, and the offset.
uint32_t ErrorPlace(void* return_address) {
  uint16_t segment = static_cast<uint16_t>(CodeSegment() - (DosPspSegment + kPspParagraphs));
  uint16_t offset = dos::Offset(return_address);
  uint32_t place = (static_cast<uint32_t>(segment) << 16) | offset;
  return place != 0 ? place : 1;
}

void FatalLine(int32_t code, uint32_t address) {
  String255 line = DosFatalLine(code, address);
  WriteStdOut(line.Text(), line.Length());
}

void EndProcess(int32_t code) {
  dos::Registers r;
  r.ax = static_cast<uint16_t>(kTerminate | (code & 0xFF));
  dos::Call(r);
  for (;;) {
  }
}

}  // namespace raw
