// The termination path shared by every build: the exit chain, the normal
// end and the fatal run-time error.
#include "platform/common/shared_state.h"
#include "platform/platform.h"
#include "platform/raw.h"

ExitHandler ExitHandlerSlot = nullptr;
int32_t ExitCode = 0;
uint32_t ErrorAddress = 0;

namespace {

// Runs the handlers in the slot until it stays empty. Each handler finds the
// slot empty and no pending error; a fatal error inside a handler starts
// termination again from here with the slot still empty, so no handler runs
// twice.
void RunExitChain() {
  while (ExitHandlerSlot != nullptr) {
    ExitHandler handler = ExitHandlerSlot;
    ExitHandlerSlot = nullptr;
    PendingError = 0;
    handler();
  }
}

}  // namespace

__attribute__((noinline)) void Halt(int32_t code) {
  void* place = QUIB_CALL_PLACE;
  if (!StdOutFlush()) FatalError(raw::kWriteFailure, place);
  ExitCode = code;
  ErrorAddress = 0;
  RunExitChain();
  if (!StdOutFlush()) FatalError(raw::kWriteFailure, place);
  raw::EndProcess(ExitCode);
}

void FatalError(int32_t code, void* place) {
  ExitCode = code;
  ErrorAddress = raw::ErrorPlace(place);
  RunExitChain();
  // Best effort from here on: what cannot be written is lost, and the
  // process still ends with the error's number.
  StdOutFlush();
  raw::FatalLine(ExitCode, ErrorAddress);
  raw::EndProcess(ExitCode);
}

void ResetSharedPlatformState() {
  PendingError = 0;
  ByteOpenMode = 2;
  ExitHandlerSlot = nullptr;
  ExitCode = 0;
  ErrorAddress = 0;
  StdOutReset();
}
