// Standard output: a small buffer in front of the system's handle.
#include "platform/common/shared_state.h"
#include "platform/platform.h"
#include "platform/raw.h"

namespace {

constexpr uint32_t kBufferSize = 1024;
char buffer[kBufferSize];
uint32_t used = 0;
// Set after a failed pass-on: from then on every write goes to the system at
// once, so an output that keeps failing fails at the very next write.
bool failed_before = false;

void Put(const char* text, size_t count, void* place) {
  if (PendingError != 0) FatalError(PendingError, place);
  while (count > 0) {
    uint32_t room = kBufferSize - used;
    uint32_t n = count < room ? static_cast<uint32_t>(count) : room;
    for (uint32_t i = 0; i < n; ++i) buffer[used + i] = text[i];
    used += n;
    text += n;
    count -= n;
    if (used == kBufferSize && !StdOutFlush()) FatalError(raw::kWriteFailure, place);
  }
  if ((failed_before || raw::StdOutImmediate()) && !StdOutFlush())
    FatalError(raw::kWriteFailure, place);
}

}  // namespace

void StdOutReset() {
  used = 0;
  failed_before = false;
}

bool StdOutFlush() {
  if (used == 0) return true;
  bool ok = raw::StdOutWrite(buffer, used);
  used = 0;
  if (!ok) failed_before = true;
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
