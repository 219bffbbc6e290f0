// Owned texts from heaps over 64 KB blocks of system memory, taken as they
// are needed (the system reserves at least 64 KB for every allocation).
#include "platform/freestanding/first_fit_heap.h"
#include "platform/os2/os2_api.h"
#include "platform/raw.h"

namespace {

constexpr uint32_t kBlockSize = 0x10000;
// At most 1 MB of owned texts.
constexpr uint32_t kMostAreas = 16;

HeapArea areas[kMostAreas];
uint32_t area_count = 0;

}  // namespace

namespace raw {

void* MemObtain(size_t size) {
  for (uint32_t i = 0; i < area_count; ++i)
    if (void* block = HeapObtain(areas[i], size)) return block;
  if (area_count == kMostAreas) return nullptr;
  void* memory = nullptr;
  if (DosAllocMem(&memory, kBlockSize, os2::kCommittedReadWrite) != 0) return nullptr;
  HeapArea& area = areas[area_count++];
  area = HeapArea{static_cast<uint8_t*>(memory), kLargestHeapArea, false};
  return HeapObtain(area, size);
}

void MemRelease(void* block) {
  HeapRelease(block);
}

}  // namespace raw
