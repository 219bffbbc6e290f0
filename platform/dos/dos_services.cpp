/*
 * Issues int 21h, reads far memory through FS, and cuts file names to the flavour's limit.
 */
#include "platform/dos/dos_services.h"

namespace dos {

bool Call(Registers& r) {
  bool carry;
  // All four registers go in and come back; the "memory" clobber has buffers stored before the
  // call and reloaded after it.
  asm volatile("int $0x21"
               : "=@ccc"(carry), "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx)
               :
               : "memory");
  return carry;
}

// FS is free: the compiled code addresses everything through DS and SS.
uint8_t FarByte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("movw %1, %%fs\n\tmovb %%fs:(%%bx), %0" : "=q"(value) : "r"(segment), "b"(offset));
  return value;
}

uint16_t FarWord(uint16_t segment, uint16_t offset) {
  uint16_t value;
  asm volatile("movw %1, %%fs\n\tmovw %%fs:(%%bx), %0" : "=r"(value) : "r"(segment), "b"(offset));
  return value;
}

ShortName::ShortName(const char* name) {
  size_t n = 0;
  while (n < kDosFlavour.longest_file_name && name[n] != '\0') {
    text[n] = name[n];
    ++n;
  }
  // The array has one element beyond the longest name, so the terminator fits even after a cut.
  text[n] = '\0';
}

}  // namespace dos
