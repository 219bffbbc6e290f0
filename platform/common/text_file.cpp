// Text files: reading through a caller-given buffer with carriage-return
// line ends and Ctrl-Z as the end of the text, and writing line by line.
#include "platform/common/io_state.h"
#include "platform/platform.h"
#include "platform/raw.h"

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = '\x1a';
// Read only, others may not write.
constexpr uint8_t kTextReadMode = 0x20;

// Makes sure an unread character is in the buffer, unless the file is at its
// end. Returns false at the end or on a failed read, which stays pending.
bool Fill(TextFile& file) {
  if (file.next < file.filled) return true;
  if (Io.PendingError != 0) return false;
  file.next = 0;
  file.filled = 0;
  uint32_t done = 0;
  int32_t error = raw::ReadAt(file.handle, file.position, file.buffer, file.size, done);
  if (error != 0) {
    Io.PendingError = error;
    return false;
  }
  file.position += done;
  file.filled = done;
  return done > 0;
}

// Writes all `count` characters at the file's end: a short write is write
// failure 101, and a write of no bytes never reaches the system (a DOS
// write of 0 bytes would cut the file there). Does nothing while an error
// is pending.
int32_t WriteAll(TextFile& file, const char* text, uint32_t count) {
  if (Io.PendingError != 0 || count == 0) return 0;
  uint32_t done = 0;
  int32_t error = raw::WriteAt(file.handle, file.position, text, count, done);
  file.position += done;
  if (error == 0 && done < count) error = raw::kWriteFailure;
  return error;
}

}  // namespace

namespace tested {

ErrorToTake TextOpenRead(TextFile& file, const String255& name, char* buffer, uint32_t size) {
  if (Io.PendingError != 0) return {};
  file.buffer = buffer;
  file.size = size;
  file.next = 0;
  file.filled = 0;
  file.position = 0;
  Io.PendingError = raw::Open(name.Text(), kTextReadMode, file.handle);
  return {};
}

ErrorToTake TextCreate(TextFile& file, const String255& name) {
  if (Io.PendingError != 0) return {};
  file.buffer = nullptr;
  file.size = 0;
  file.next = 0;
  file.filled = 0;
  file.position = 0;
  Io.PendingError = raw::Create(name.Text(), file.handle);
  return {};
}

}  // namespace tested

namespace checked {

__attribute__((noinline)) uint32_t TextReadLine(TextFile& file, char* line, uint32_t capacity) {
  uint32_t count = 0;
  while (count < capacity && Fill(file)) {
    char ch = file.buffer[file.next];
    if (ch == kCarriageReturn || ch == kCtrlZ) break;
    line[count++] = ch;
    ++file.next;
  }
  line[count] = '\0';
  Check(0, QUIB_CALL_PLACE);
  return count;
}

__attribute__((noinline)) uint32_t TextSkipLine(TextFile& file) {
  uint32_t skipped = 0;
  while (Fill(file)) {
    char ch = file.buffer[file.next];
    if (ch == kCtrlZ) break;
    ++file.next;
    if (ch == kCarriageReturn) {
      if (Fill(file) && file.buffer[file.next] == kLineFeed) ++file.next;
      break;
    }
    ++skipped;
  }
  Check(0, QUIB_CALL_PLACE);
  return skipped;
}

__attribute__((noinline)) bool TextEof(TextFile& file) {
  bool at_end = !Fill(file) || file.buffer[file.next] == kCtrlZ;
  Check(0, QUIB_CALL_PLACE);
  return at_end;
}

__attribute__((noinline)) void TextWrite(TextFile& file, const char* text, size_t count) {
  Check(WriteAll(file, text, static_cast<uint32_t>(count)), QUIB_CALL_PLACE);
}

__attribute__((noinline)) void TextWrite(TextFile& file, const char* text) {
  Check(WriteAll(file, text, static_cast<uint32_t>(TextLength(text))), QUIB_CALL_PLACE);
}

__attribute__((noinline)) void TextLineEnd(TextFile& file) {
  Check(WriteAll(file, "\r\n", 2), QUIB_CALL_PLACE);
}

__attribute__((noinline)) void TextClose(TextFile& file) {
  Check(CloseHandle(file.handle), QUIB_CALL_PLACE);
}

}  // namespace checked
