// What both kinds of preview tell of a message and of a failed open, worked
// out one way for quib-preview (preview/) and for QUIBVIEW.EXE and
// QUIB2VW.EXE (preview/stream/). Freestanding.
#pragma once

#include <stdint.h>

#include "config/placeholder_index.h"
#include "driver/walker.h"
#include "shared/run_state.h"

namespace preview_facts {

// The bytes the walker reads of a message of `length` bytes (0 or more),
// and writes back.
inline uint32_t BytesRead(int32_t length) {
  return length < kWholeMessageLimit ? static_cast<uint32_t>(length) : kHeaderBufferSize;
}

// Whether a From template holds placeholders, so that its expansion is one
// draw of many.
inline bool HasPlaceholders(const char* from_template) {
  for (const char* ch = from_template; *ch != '\0'; ++ch) {
    if (PlaceholderIndex.pattern_of[static_cast<unsigned char>(*ch)] != 0) return true;
  }
  return false;
}

// What an error number of an open means, DOS's and OS/2's alike; null for
// one the previews do not name.
inline const char* OpenErrorMeaning(int32_t error) {
  switch (error) {
    case 2:
      return "file not found";
    case 3:
      return "path not found";
    case 4:
      return "too many open files";
    case 5:
      return "access denied";
    case 32:
      return "in use by another program";
    default:
      return nullptr;
  }
}

}  // namespace preview_facts
