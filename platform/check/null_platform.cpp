// A platform that does nothing, linked with the logic without any library or
// start-up file: the link fails if the logic uses anything but platform.h.
// It is the complete list of what a port supplies, and the template for a
// new one (CONTRIBUTING.md, "Adding a port").
#include "platform/platform.h"
#include "platform/raw.h"

const char* ProgramIdentification() {
  return "";
}
String255 EnvValue(const char*) {
  return String255();
}
String255 ProgramPath() {
  return String255();
}
uint16_t ArgCount() {
  return 0;
}
String255 ArgText(uint16_t) {
  return String255();
}
DateTime CurrentDateTime() {
  return DateTime{};
}
uint32_t ClockSeed() {
  return 0;
}
bool DirectorySearchFinds(const String255&) {
  return false;
}
void ScreenStartUp() {}
void ScreenWrite(uint16_t, uint16_t, const String255&, uint8_t) {}
uint16_t ScreenRows() {
  return 0;
}

namespace raw {
int32_t Open(const char*, uint8_t, int32_t&) {
  return 2;
}
int32_t Create(const char*, int32_t&) {
  return 5;
}
int32_t ReadAt(int32_t, uint32_t, void*, uint32_t, uint32_t& done) {
  return done = 0;
}
int32_t WriteAt(int32_t, uint32_t, const void*, uint32_t, uint32_t& done) {
  return done = 0;
}
int32_t Size(int32_t, uint32_t& size) {
  return size = 0;
}
int32_t Close(int32_t) {
  return 0;
}
uint32_t BlockCapacity() {
  return 0;
}
int32_t ReadBlockAt(int32_t, uint32_t, uint32_t, uint32_t& done) {
  return done = 0;
}
void FromBlock(void*, uint32_t, uint32_t) {}
const char* BlockInReach() {
  return nullptr;
}
bool StdOutImmediate() {
  return true;
}
bool StdOutWrite(const char*, uint32_t) {
  return true;
}
void* MemObtain(size_t) {
  return nullptr;
}
void MemRelease(void*) {}
uint32_t ErrorPlace(void*) {
  return 1;
}
void FatalLine(int32_t, uint32_t) {}
void EndProcess(int32_t) {
  for (;;) {
  }
}
}  // namespace raw

// What the compiler may call on its own.
extern "C" {
void* memcpy(void* to, const void* from, size_t n) {
  for (size_t i = 0; i < n; ++i) static_cast<char*>(to)[i] = static_cast<const char*>(from)[i];
  return to;
}
void* memmove(void* to, const void* from, size_t n) {
  char* t = static_cast<char*>(to);
  const char* f = static_cast<const char*>(from);
  if (t < f) {
    for (size_t i = 0; i < n; ++i) t[i] = f[i];
  } else {
    for (size_t i = n; i > 0; --i) t[i - 1] = f[i - 1];
  }
  return to;
}
void* memset(void* to, int value, size_t n) {
  for (size_t i = 0; i < n; ++i) static_cast<char*>(to)[i] = static_cast<char>(value);
  return to;
}
int memcmp(const void* a, const void* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    int d = static_cast<const unsigned char*>(a)[i] - static_cast<const unsigned char*>(b)[i];
    if (d != 0) return d;
  }
  return 0;
}
void _start() {
  ProgramMain();
}
}
