// Real-mode DOS services for the DOS platform layer: the int 21h call, far
// reads outside our own segment, and what the start-up code leaves behind.
// Only code in platform/dos/ includes this header.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/flavour.h"

// The segment of the program segment prefix, kept by the start-up code.
extern "C" uint16_t DosPspSegment;

namespace dos {

// Register values in and out of one system call.
struct Registers {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t dx = 0;
};

// Calls int 21h with the registers (DS and ES are our data segment; pointers
// are offsets in it). Returns true when the call failed (carry set); AX then
// holds the DOS error code.
bool Call(Registers& r);

// The 16-bit value of a near pointer into our data segment.
inline uint16_t Offset(const void* pointer) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

// A byte and a word anywhere in memory, by segment and offset.
uint8_t FarByte(uint16_t segment, uint16_t offset);
uint16_t FarWord(uint16_t segment, uint16_t offset);

// `name` cut to the longest name a file operation uses, zero-terminated.
struct ShortName {
  char text[kDosFlavour.longest_file_name + 1];
  explicit ShortName(const char* name);
};

}  // namespace dos
