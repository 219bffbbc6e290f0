// The termination path shared by every build: the exit chain, the normal
// end and the fatal run-time error.
#include "platform/common/io_state.h"
#include "platform/platform.h"
#include "platform/raw.h"

constinit TerminationState Termination;
constinit IoState Io;

namespace {

// Runs the handlers in the slot until it stays empty. Each handler finds the
// slot empty and no pending error; a fatal error inside a handler starts
// termination again from here with the slot still empty, so no handler runs
// twice.
void RunExitChain() {
  while (Termination.ExitHandlerSlot != nullptr) {
    ExitHandler handler = Termination.ExitHandlerSlot;
    Termination.ExitHandlerSlot = nullptr;
    Io.PendingError = 0;
    handler();
  }
}

}  // namespace

__attribute__((noinline)) void Halt(int32_t code) {
  void* place = QUIB_CALL_PLACE;
  if (!StdOutFlush()) FatalError(raw::kWriteFailure, place);
  Termination.ExitCode = code;
  Termination.ErrorAddress = 0;
  RunExitChain();
  if (!StdOutFlush()) FatalError(raw::kWriteFailure, place);
  raw::EndProcess(Termination.ExitCode);
}

void FatalError(int32_t code, void* place) {
  Termination.ExitCode = code;
  Termination.ErrorAddress = raw::ErrorPlace(place);
  RunExitChain();
  // Best effort from here on: what cannot be written is lost, and the
  // process still ends with the error's number.
  StdOutFlush();
  raw::FatalLine(Termination.ExitCode, Termination.ErrorAddress);
  raw::EndProcess(Termination.ExitCode);
}

void ResetIoAndTermination() {
  Termination = TerminationState{};
  Io = IoState{};
  ForgetReadAhead();
}
