// A heap of owned texts over an area of at most 65532 bytes, handed out
// first fit, for the programs without a C library: QUIB.EXE has one area in
// its data segment, QUIB2.EXE takes areas from the system as it needs them.
// Each block starts with a 16-bit header: the size of the whole block (a
// multiple of 4) with bit 0 set while the block is in use. Free neighbours
// are joined when a search passes over them.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct HeapArea {
  uint8_t* bytes = nullptr;  // 4-byte aligned
  uint16_t size = 0;         // a multiple of 4
  bool laid_out = false;
};

// The largest area a heap may have.
constexpr uint16_t kLargestHeapArea = 65532;

// A block of at least `size` bytes from `area`; none when nothing fits.
void* HeapObtain(HeapArea& area, size_t size);

// Gives a block back to the area it came from.
void HeapRelease(void* block);
