// Memory for owned texts, from the C heap.
#include <stdlib.h>

#include "platform/raw.h"

namespace raw {

void* MemObtain(size_t size) {
  return malloc(size);
}

void MemRelease(void* block) {
  free(block);
}

}  // namespace raw
