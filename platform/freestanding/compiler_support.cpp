// The functions the compiler calls on its own: block moves and compares, and
// 64-bit division, for the programs that link no C library (QUIB.EXE and
// QUIB2.EXE; the host programs take the C library's). The host's libgcc
// cannot run there, so these are our own. The block operations use the
// string instructions, which also keeps the compiler from turning a copy
// loop into a call of the very function it sits in; in QUIB.EXE their
// offsets all lie in the one 64 KB data segment.
#include <stddef.h>
#include <stdint.h>

extern "C" {

void* memcpy(void* to, const void* from, size_t n) {
  void* d = to;
  asm volatile("cld\n\trep movsb" : "+D"(d), "+S"(from), "+c"(n) : : "memory");
  return to;
}

void* memmove(void* to, const void* from, size_t n) {
  if (to <= from || static_cast<const char*>(from) + n <= static_cast<char*>(to))
    return memcpy(to, from, n);
  char* d = static_cast<char*>(to) + n - 1;
  const char* s = static_cast<const char*>(from) + n - 1;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
  return to;
}

void* memset(void* to, int value, size_t n) {
  void* d = to;
  asm volatile("cld\n\trep stosb" : "+D"(d), "+c"(n) : "a"(value) : "memory");
  return to;
}

int memcmp(const void* a, const void* b, size_t n) {
  const unsigned char* x = static_cast<const unsigned char*>(a);
  const unsigned char* y = static_cast<const unsigned char*>(b);
  for (size_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  return 0;
}

// Shift-and-subtract division; the quotient, and the remainder through `rem`.
uint64_t __udivmoddi4(uint64_t n, uint64_t d, uint64_t* rem) {
  uint64_t quotient = 0;
  uint64_t remainder = 0;
  if (d != 0) {
    for (int bit = 63; bit >= 0; --bit) {
      remainder = (remainder << 1) | ((n >> bit) & 1);
      if (remainder >= d) {
        remainder -= d;
        quotient |= uint64_t{1} << bit;
      }
    }
  }
  if (rem != nullptr) *rem = remainder;
  return quotient;
}

uint64_t __udivdi3(uint64_t n, uint64_t d) {
  return __udivmoddi4(n, d, nullptr);
}

uint64_t __umoddi3(uint64_t n, uint64_t d) {
  uint64_t r = 0;
  __udivmoddi4(n, d, &r);
  return r;
}

// Signed forms: truncation toward zero, the remainder takes the dividend's sign.
int64_t __divdi3(int64_t n, int64_t d) {
  uint64_t un = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  uint64_t ud = d < 0 ? 0 - static_cast<uint64_t>(d) : static_cast<uint64_t>(d);
  uint64_t q = __udivmoddi4(un, ud, nullptr);
  return static_cast<int64_t>((n < 0) != (d < 0) ? 0 - q : q);
}

int64_t __moddi3(int64_t n, int64_t d) {
  uint64_t un = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  uint64_t ud = d < 0 ? 0 - static_cast<uint64_t>(d) : static_cast<uint64_t>(d);
  uint64_t r = 0;
  __udivmoddi4(un, ud, &r);
  return static_cast<int64_t>(n < 0 ? 0 - r : r);
}

}  // extern "C"
