// Standard output: a small buffer in front of the system's handle.
#include "platform/common/shared_state.h"
#include "platform/platform.h"
#include "platform/raw.h"

namespace {

// A work area rather than state: what it holds counts up to Common's
// StdOutUsed.
constexpr uint32_t kStdOutBufferSize = 1024;
char buffer[kStdOutBufferSize];

void Put(const char* text, size_t count, void* place) {
  if (Common.PendingError != 0) FatalError(Common.PendingError, place);
  while (count > 0) {
    uint32_t room = kStdOutBufferSize - Common.StdOutUsed;
    uint32_t n = count < room ? static_cast<uint32_t>(count) : room;
    // The compiler's own copy (the C library's, or compiler_support.cpp's
    // without one): a byte loop costs more than the rest of a status line.
    __builtin_memcpy(buffer + Common.StdOutUsed, text, n);
    Common.StdOutUsed += n;
    text += n;
    count -= n;
    if (Common.StdOutUsed == kStdOutBufferSize && !StdOutFlush())
      FatalError(raw::kWriteFailure, place);
  }
  if ((Common.StdOutFailedBefore || raw::StdOutImmediate()) && !StdOutFlush())
    FatalError(raw::kWriteFailure, place);
}

}  // namespace

bool StdOutFlush() {
  if (Common.StdOutUsed == 0) return true;
  bool ok = raw::StdOutWrite(buffer, Common.StdOutUsed);
  Common.StdOutUsed = 0;
  if (!ok) Common.StdOutFailedBefore = true;
  return ok;
}

namespace checked {

__attribute__((noinline)) void StdWrite(const char* text, size_t count) {
  Put(text, count, QUIB_CALL_PLACE);
}

__attribute__((noinline)) void StdWrite(const char* text) {
  Put(text, TextLength(text), QUIB_CALL_PLACE);
}

__attribute__((noinline)) void StdLineEnd() {
  Put("\r\n", 2, QUIB_CALL_PLACE);
}

}  // namespace checked
