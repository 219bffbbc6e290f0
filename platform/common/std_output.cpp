// Standard output: a small buffer in front of the system's handle.
#include "platform/common/io_state.h"
#include "platform/platform.h"
#include "platform/raw.h"

namespace {

// A work area rather than state: what it holds counts up to Io's
// StdOutUsed.
constexpr uint32_t kStdOutBufferSize = 1024;
char buffer[kStdOutBufferSize];

void Put(const char* text, size_t count, void* place) {
  if (Io.PendingError != 0) FatalError(Io.PendingError, place);
  while (count > 0) {
    uint32_t room = kStdOutBufferSize - Io.StdOutUsed;
    uint32_t n = count < room ? static_cast<uint32_t>(count) : room;
    // The compiler's own copy (the C library's, or compiler_support.cpp's
    // without one): a byte loop costs more than the rest of a status line.
    __builtin_memcpy(buffer + Io.StdOutUsed, text, n);
    Io.StdOutUsed += n;
    text += n;
    count -= n;
    if (Io.StdOutUsed == kStdOutBufferSize && !StdOutFlush()) FatalError(raw::kWriteFailure, place);
  }
  if ((Io.StdOutFailedBefore || raw::StdOutImmediate()) && !StdOutFlush())
    FatalError(raw::kWriteFailure, place);
}

}  // namespace

bool StdOutFlush() {
  if (Io.StdOutUsed == 0) return true;
  bool ok = raw::StdOutWrite(buffer, Io.StdOutUsed);
  Io.StdOutUsed = 0;
  if (!ok) Io.StdOutFailedBefore = true;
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
