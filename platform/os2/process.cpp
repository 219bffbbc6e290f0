// Standard output on handle 1, the place of a fatal error, the fatal-error
// line on standard error and the end of the process.
#include "platform/common/fatal_line.h"
#include "platform/os2/os2_api.h"
#include "platform/raw.h"

namespace {

constexpr uint32_t kStdOutHandle = 1;
constexpr uint32_t kStdErrHandle = 2;

enum class OutputKind : uint8_t { kUnknown, kAtOnce, kBuffered };
OutputKind output_kind = OutputKind::kUnknown;

bool WriteAll(uint32_t handle, const char* bytes, uint32_t count) {
  uint32_t done = 0;
  return DosWrite(handle, bytes, count, &done) == 0 && done == count;
}

uint32_t ThreadNumber() {
  os2::ThreadInfo* thread = nullptr;
  os2::ProcessInfo* process = nullptr;
  if (DosGetInfoBlocks(&thread, &process) != 0 || thread == nullptr || thread->info2 == nullptr)
    return 1;
  return thread->info2->thread;
}

}  // namespace

namespace raw {

// A device or a pipe gets every write at once, a file a buffer at a time.
// Asked once: the handle does not change its kind during the run.
bool StdOutImmediate() {
  if (output_kind == OutputKind::kUnknown) {
    uint32_t type = 0;
    uint32_t attributes = 0;
    bool at_once = DosQueryHType(kStdOutHandle, &type, &attributes) == 0 &&
                   ((type & 0xFF) == os2::kHandleDevice || (type & 0xFF) == os2::kHandlePipe);
    output_kind = at_once ? OutputKind::kAtOnce : OutputKind::kBuffered;
  }
  return output_kind == OutputKind::kAtOnce;
}

bool StdOutWrite(const char* bytes, uint32_t count) {
  return count == 0 || WriteAll(kStdOutHandle, bytes, count);
}

// The flat address of the failing call.
uint32_t ErrorPlace(void* return_address) {
  uint32_t place = reinterpret_cast<uint32_t>(return_address);
  return place != 0 ? place : 1;
}

void FatalLine(int32_t code, uint32_t address) {
  String255 line = Os2FatalLine(code, address, ThreadNumber());
  WriteAll(kStdErrHandle, line.Text(), line.Length());
}

void EndProcess(int32_t code) {
  DosExit(os2::kExitProcess, static_cast<uint32_t>(code));
}

}  // namespace raw
