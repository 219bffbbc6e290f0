// The heap of owned texts: a fixed area in the data segment, handed out
// first fit. Each block starts with a 16-bit header: the size of the whole
// block (a multiple of 4) with bit 0 set while the block is in use. Free
// neighbours are joined when a search passes over them.
#include "platform/raw.h"

namespace {

// Between 16 and 32 KB; a configuration whose texts need more ends with
// run-time error 203.
constexpr uint16_t kHeapSize = 24 * 1024;

constexpr uint16_t kHeaderSize = 2;
constexpr uint16_t kGranule = 4;
constexpr uint16_t kInUse = 1;

alignas(kGranule) uint8_t heap[kHeapSize];
bool laid_out = false;

uint16_t& HeaderAt(uint16_t offset) {
  return *reinterpret_cast<uint16_t*>(heap + offset);
}

}  // namespace

namespace raw {

void* MemObtain(size_t size) {
  if (!laid_out) {
    HeaderAt(0) = kHeapSize;
    laid_out = true;
  }
  if (size > kHeapSize - kHeaderSize) return nullptr;
  uint16_t need = static_cast<uint16_t>((size + kHeaderSize + kGranule - 1) & ~(kGranule - 1u));
  uint32_t at = 0;
  while (at < kHeapSize) {
    uint16_t& header = HeaderAt(static_cast<uint16_t>(at));
    if ((header & kInUse) == 0) {
      uint32_t next = at + header;
      while (next < kHeapSize && (HeaderAt(static_cast<uint16_t>(next)) & kInUse) == 0) {
        header = static_cast<uint16_t>(header + HeaderAt(static_cast<uint16_t>(next)));
        next = at + header;
      }
      if (header >= need) {
        if (header - need >= kGranule)
          HeaderAt(static_cast<uint16_t>(at + need)) = static_cast<uint16_t>(header - need);
        else
          need = header;
        header = static_cast<uint16_t>(need | kInUse);
        return heap + at + kHeaderSize;
      }
    }
    at += header & ~kInUse;
  }
  return nullptr;
}

void MemRelease(void* block) {
  uint8_t* start = static_cast<uint8_t*>(block) - kHeaderSize;
  *reinterpret_cast<uint16_t*>(start) &= static_cast<uint16_t>(~kInUse);
}

}  // namespace raw
