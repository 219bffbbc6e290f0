// The machine word that the hot loops over a message move at a time, read
// and written at any address and allowed to alias the characters it covers.
#pragma once

#include <stdint.h>

using Word = uintptr_t;
typedef Word UnalignedWord __attribute__((may_alias, aligned(1)));

constexpr Word kLowBits = ~Word{0} / 0xFF;  // 0x01 in every byte
constexpr Word kHighBits = kLowBits << 7;   // 0x80 in every byte

// Non-zero when a byte of `word` is zero (exact about whether there is one,
// not about which one).
constexpr Word ZeroByte(Word word) {
  return (word - kLowBits) & ~word & kHighBits;
}

// 0x80 in exactly the bytes of `word` that are zero, 0 in all others.
constexpr Word ExactZeroBytes(Word word) {
  return ~(((word & ~kHighBits) + ~kHighBits) | word) & kHighBits;
}
