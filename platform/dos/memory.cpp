// The heap of owned texts: a fixed area in the data segment.
#include "platform/freestanding/first_fit_heap.h"
#include "platform/raw.h"

namespace {

// Between 16 and 32 KB; a configuration whose texts need more ends with
// run-time error 203.
constexpr uint16_t kHeapSize = 24 * 1024;

alignas(4) uint8_t heap[kHeapSize];
HeapArea area{heap, kHeapSize, false};

}  // namespace

namespace raw {

void* MemObtain(size_t size) {
  return HeapObtain(area, size);
}

void MemRelease(void* block) {
  HeapRelease(block);
}

}  // namespace raw
