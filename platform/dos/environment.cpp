// The environment block whose segment the PSP holds at 2Ch: "NAME=value"
// entries, each zero-terminated, ended by an empty entry; from DOS 3 on, a
// word and the program's full path follow.
#include "platform/common/environment.h"
#include "platform/dos/dos_services.h"
#include "platform/freestanding/port_calls.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t kEnvironmentSegmentField = 0x2C;
constexpr uint16_t kGetVersion = 0x3000;
constexpr uint8_t kFirstVersionWithPath = 3;
// Long enough for a name of 31 characters, "=" and a value of 255.
constexpr uint16_t kEntryRoom = 300;

uint16_t EnvironmentSegment() {
  return dos::FarWord(DosPspSegment, kEnvironmentSegmentField);
}

// Copies the zero-terminated text at `offset` into `out` (cut to `room` - 1
// characters) and returns the offset after its terminator.
uint16_t CopyEntry(uint16_t segment, uint16_t offset, char* out, uint16_t room) {
  uint16_t n = 0;
  for (;;) {
    char ch = static_cast<char>(dos::FarByte(segment, offset++));
    if (ch == '\0') break;
    if (n + 1 < room) out[n++] = ch;
  }
  out[n] = '\0';
  return offset;
}

}  // namespace

String255 EnvValue(const char* name) {
  uint16_t segment = EnvironmentSegment();
  if (segment == 0) return String255();
  char entry[kEntryRoom];
  uint16_t offset = 0;
  while (dos::FarByte(segment, offset) != '\0') {
    offset = CopyEntry(segment, offset, entry, kEntryRoom);
    const char* value = EnvEntryValue(entry, name, kDosFlavour.env_rule);
    if (value != nullptr) return String255(value);
  }
  return String255();
}

namespace port {

// From DOS 3.0 on, after the environment block; empty before it or without
// a block.
String255 ProgramFilePath() {
  dos::Registers r;
  r.ax = kGetVersion;
  dos::Call(r);
  uint16_t segment = EnvironmentSegment();
  if ((r.ax & 0xFF) < kFirstVersionWithPath || segment == 0) return String255();
  uint16_t offset = 0;
  while (dos::FarByte(segment, offset) != '\0') {
    while (dos::FarByte(segment, offset) != '\0') ++offset;
    ++offset;
  }
  offset += 3;  // the empty entry's terminator and the word before the path
  char path[256];
  CopyEntry(segment, offset, path, sizeof path);
  return String255(path);
}

}  // namespace port
