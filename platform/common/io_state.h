// What the file and output operations of platform/common/ keep for
// themselves: their state (the pending error, the byte files' open mode,
// standard output's buffer) and the entry points they share, down to the
// fatal end. Only platform code includes this header.
#pragma once

#include <stdint.h>

struct IoState {
  // The error number of the last failed file or text operation not yet
  // taken.
  int32_t PendingError = 0;
  // The open mode of byte-access files, as set by SetOpenMode: read and
  // write access until then.
  uint8_t ByteOpenMode = 2;
  // How many bytes standard output's buffer holds, not yet passed on.
  uint32_t StdOutUsed = 0;
  // Set after a failed pass-on: from then on every write goes to the system
  // at once, so an output that keeps failing fails at the very next write.
  bool StdOutFailedBefore = false;
};

// The file and output operations' state; its default values are the state
// at the start.
extern IoState Io;

// The place of the call that is running, for a fatal error it may raise.
#define QUIB_CALL_PLACE __builtin_return_address(0)

// Ends the program with fatal run-time error `code` at `place`: sets
// ExitCode and ErrorAddress, runs the exit chain, writes the fatal-error
// line and ends the process.
[[noreturn]] void FatalError(int32_t code, void* place);

// Closes `handle` and marks it closed, unless an error is pending (then it
// does nothing). Returns the error number, 0 for success.
int32_t CloseHandle(int32_t& handle);

// Passes buffered standard output on; false when that failed (the buffer is
// dropped then, and later writes are passed on at once).
bool StdOutFlush();

// The end of a checked operation: `error` (0 for success) becomes the
// pending error unless one is pending already, and a pending error ends the
// program at `place`.
inline void Check(int32_t error, void* place) {
  if (Io.PendingError == 0) Io.PendingError = error;
  if (Io.PendingError != 0) FatalError(Io.PendingError, place);
}

// Drops the block that byte files are read ahead through
// (byte_file.cpp).
void ForgetReadAhead();

// Puts Io, the read-ahead and Termination back to their start. For an
// environment that runs the program more than once in one process.
void ResetIoAndTermination();
