// Memory for owned texts: first from a static area, then from the C heap.
// The configuration's texts of a usual run fit in the area, so the C heap is
// never set up: that saves its start (a random key for its caches, two
// moves of the program break), three system calls of every run. The area's
// pages take memory only once a text is put there.
#include <stdint.h>
#include <stdlib.h>

#include "platform/raw.h"

namespace {

constexpr size_t kAreaSize = 64 * 1024;
constexpr size_t kAlignment = alignof(max_align_t);
alignas(kAlignment) char area[kAreaSize];
size_t area_used = 0;
// The block obtained last, whose release gives its room back; the room of
// any other block released stays unused.
char* last_block = nullptr;

bool InArea(const void* block) {
  uintptr_t at = reinterpret_cast<uintptr_t>(block);
  uintptr_t start = reinterpret_cast<uintptr_t>(area);
  return at >= start && at < start + kAreaSize;
}

}  // namespace

namespace raw {

void* MemObtain(size_t size) {
  size_t rounded = (size + kAlignment - 1) / kAlignment * kAlignment;
  if (rounded == 0) rounded = kAlignment;
  if (size <= kAreaSize && rounded <= kAreaSize - area_used) {
    last_block = area + area_used;
    area_used += rounded;
    return last_block;
  }
  return malloc(size);
}

void MemRelease(void* block) {
  if (!InArea(block)) {
    free(block);
    return;
  }
  if (block == last_block) {
    area_used = static_cast<size_t>(last_block - area);
    last_block = nullptr;
  }
}

}  // namespace raw
