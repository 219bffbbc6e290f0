// The termination path shared by every build: the exit chain, the normal
// end and the fatal run-time error.
#include "platform/common/io_state.h"
#include "platform/platform.h"
#include "platform/raw.h"

constinit ExitState Exit;
constinit IoState Io;

namespace {

// Runs the handlers in the slot until it stays empty. Each handler finds the
// slot empty and no pending error; a fatal error inside a handler starts
// termination again from here with the slot still empty, so no handler runs
// twice.
void RunExitChain() {
  while (Exit.ExitHandlerSlot != nullptr) {
    ExitHandler handler = Exit.ExitHandlerSlot;
    Exit.ExitHandlerSlot = nullptr;
    Io.PendingError = 0;
    handler();
  }
}

}  // namespace

__attribute__((noinline)) void Halt(int32_t code) {
  void* place = QUIB_CALL_PLACE;
  if (!StdOutFlush()) FatalError(raw::kWriteFailure, place);
  Exit.ExitCode = code;
  Exit.ErrorAddress = 0;
  RunExitChain();
  if (!StdOutFlush()) FatalError(raw::kWriteFailure, place);
  raw::EndProcess(Exit.ExitCode);
}

void FatalError(int32_t code, void* place) {
  Exit.ExitCode = code;
  Exit.ErrorAddress = raw::ErrorPlace(place);
  RunExitChain();
  // Best effort from here on: what cannot be written is lost, and the
  // process still ends with the error's number.
  StdOutFlush();
  raw::FatalLine(Exit.ExitCode, Exit.ErrorAddress);
  raw::EndProcess(Exit.ExitCode);
}

void ResetSharedPlatformState() {
  Exit = ExitState{};
  Io = IoState{};
}
