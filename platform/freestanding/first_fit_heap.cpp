/*
 * Hands out blocks of a byte area, with the headers as the only record of what is free. HeapObtain
 * steps from header to header, joining free blocks and splitting the one it takes. HeapRelease
 * just clears the in-use bit.
 */
#include "platform/freestanding/first_fit_heap.h"

namespace {

constexpr uint16_t kHeaderSize = 2;
constexpr uint16_t kGranule = 4;
constexpr uint16_t kInUse = 1;

uint16_t& HeaderAt(HeapArea& area, uint32_t offset) {
  return *reinterpret_cast<uint16_t*>(area.bytes + offset);
}

}  // namespace

void* HeapObtain(HeapArea& area, size_t size) {
  if (!area.laid_out) {
    HeaderAt(area, 0) = area.size;
    area.laid_out = true;
  }
  if (size > static_cast<size_t>(area.size - kHeaderSize)) return nullptr;
  // Rounds up to a multiple of 4 with the header included: 5 bytes need 8.
  uint16_t need = static_cast<uint16_t>((size + kHeaderSize + kGranule - 1) & ~(kGranule - 1u));
  uint32_t at = 0;
  while (at < area.size) {
    uint16_t& header = HeaderAt(area, at);
    if ((header & kInUse) == 0) {
      uint32_t next = at + header;
      while (next < area.size && (HeaderAt(area, next) & kInUse) == 0) {
        header = static_cast<uint16_t>(header + HeaderAt(area, next));
        next = at + header;
      }
      if (header >= need) {
        // The rest becomes a free block: 16 with need 8 leaves 8.
        if (header - need >= kGranule)
          HeaderAt(area, at + need) = static_cast<uint16_t>(header - need);
        else
          need = header;
        header = static_cast<uint16_t>(need | kInUse);
        return area.bytes + at + kHeaderSize;
      }
    }
    at += header & ~kInUse;
  }
  return nullptr;
}

void HeapRelease(void* block) {
  uint8_t* start = static_cast<uint8_t*>(block) - kHeaderSize;
  *reinterpret_cast<uint16_t*>(start) &= static_cast<uint16_t>(~kInUse);
}
