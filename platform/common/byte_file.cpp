// Byte-access files, the pending error and the open mode.
#include "platform/common/io_state.h"
#include "platform/platform.h"
#include "platform/raw.h"

// Takes effect at the next FileOpen; a file that is already open keeps the mode it was opened
// with.
void SetOpenMode(uint8_t mode) {
  Io.ByteOpenMode = mode;
}

// Reading the error also clears it. Until this is called, a failed tested:: call turns the later
// file operations here into no-ops.
int32_t TakeError() {
  int32_t error = Io.PendingError;
  Io.PendingError = 0;
  return error;
}

namespace {

// One read of exactly `count` bytes; a short one is read failure 100. Like
// WriteExactly, a transfer of no bytes never reaches the system.
int32_t ReadExactly(ByteFile& file, void* buffer, uint32_t count) {
  if (count == 0) return 0;
  uint32_t done = 0;
  int32_t error = raw::Read(file.handle, buffer, count, done);
  // A system error takes precedence; only an otherwise successful transfer is judged by its
  // length, so 3 bytes read of 4 wanted gives 100.
  if (error == 0 && done < count) error = raw::kReadFailure;
  return error;
}

}  // namespace

int32_t CloseHandle(int32_t& handle) {
  // With an error pending the handle stays open and keeps its value, and the 0 returned does not
  // mean that it was closed.
  if (Io.PendingError != 0) return 0;
  int32_t error = raw::Close(handle);
  // The handle is given up even when the close fails, so a second close cannot reach a reused
  // number.
  handle = -1;
  return error;
}

int32_t WriteExactly(int32_t handle, const void* buffer, uint32_t count) {
  if (count == 0) return 0;
  uint32_t done = 0;
  int32_t error = raw::Write(handle, buffer, count, done);
  if (error == 0 && done < count) error = raw::kWriteFailure;
  return error;
}

namespace tested {

ErrorToTake FileOpen(ByteFile& file, const String255& name) {
  // Skipping here keeps the first error of a sequence from being overwritten by a later result.
  if (Io.PendingError != 0) return {};
  Io.PendingError = raw::Open(name.Text(), Io.ByteOpenMode, file.handle);
  return {};
}

ErrorToTake FileRead(ByteFile& file, void* buffer, uint32_t count) {
  if (Io.PendingError != 0) return {};
  Io.PendingError = ReadExactly(file, buffer, count);
  return {};
}

ErrorToTake FileWrite(ByteFile& file, const void* buffer, uint32_t count) {
  if (Io.PendingError != 0) return {};
  Io.PendingError = WriteExactly(file.handle, buffer, count);
  return {};
}

}  // namespace tested

namespace checked {

__attribute__((noinline)) void FileRead(ByteFile& file, void* buffer, uint32_t count) {
  // When the read is skipped, the buffer keeps its old contents.
  Check(Io.PendingError == 0 ? ReadExactly(file, buffer, count) : 0, QUIB_CALL_PLACE);
}

__attribute__((noinline)) void FileSeek(ByteFile& file, uint32_t position) {
  Check(Io.PendingError == 0 ? raw::Seek(file.handle, position) : 0, QUIB_CALL_PLACE);
}

__attribute__((noinline)) uint32_t FilePos(ByteFile& file) {
  uint32_t position = 0;
  Check(Io.PendingError == 0 ? raw::Position(file.handle, position) : 0, QUIB_CALL_PLACE);
  return position;
}

__attribute__((noinline)) bool FileEof(ByteFile& file) {
  uint32_t position = 0;
  uint32_t size = 0;
  int32_t error = 0;
  if (Io.PendingError == 0) error = raw::Position(file.handle, position);
  // The size is asked for only after the position succeeded, so the first failure is the one
  // passed to Check.
  if (Io.PendingError == 0 && error == 0) error = raw::Size(file.handle, size);
  Check(error, QUIB_CALL_PLACE);
  // With an error pending both values are still 0, and 0 >= 0 reports the end of the file.
  return position >= size;
}

__attribute__((noinline)) void FileClose(ByteFile& file) {
  Check(CloseHandle(file.handle), QUIB_CALL_PLACE);
}

__attribute__((noinline)) char* OwnedObtain(size_t size) {
  void* block = raw::MemObtain(size);
  if (block == nullptr) FatalError(raw::kNoMemory, QUIB_CALL_PLACE);
  return static_cast<char*>(block);
}

}  // namespace checked

void OwnedRelease(char* text) {
  if (text != nullptr) raw::MemRelease(text);
}
