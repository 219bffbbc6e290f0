// Byte-access files, the pending error and the open mode.
//
// Each file's position and size are kept here, in its ByteFile: the ports
// read and write at a position (raw.h) and keep none. The walker asks at
// every record for the position, for the end test, reads the length field
// and the message, seeks back, writes the message and seeks on; kept here, a
// seek only moves the kept position, and the position and the end test are
// answered without a call. The size is the system's at the first end test,
// grown by the writes past it: nothing else changes a packet while the
// program walks it.
//
// Reads are served from one block read ahead (raw::BlockCapacity bytes, in
// memory the port chooses): one read per block, not two per message. A read
// the block does not hold starts a new block at its position, or at the
// block's end when the block holds its beginning, so that no byte is read
// twice. Only reads that the file's known size holds in full use the block:
// a read that reaches past the end, before the first end test, or larger
// than the block goes to the system as asked, and comes back short there as
// it would without the block. So do all reads of a file of no bytes (a
// device). Faults surface where they did without the block: a block read
// that fails, or comes back without every byte asked for, is dropped, and
// the exact read the caller asked for is made at its position.
//
// Each message is written with one call at once, so that a process killed at
// any moment leaves every message wholly old or wholly new. Where the block
// holds the file's bytes under the write and lies in reach
// (raw::BlockInReach), the bytes equal to them at the write's start and end
// are left out: a message is written back whole and only its header's middle
// changes. A write that changes nothing still writes its first byte, so
// that the system sees a write. After a write the block keeps only its bytes
// past it: the walk reads on from there, a read of what was written goes to
// the file, and no message is copied into the block a second time.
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

// The bytes of the file `handle` from `start` on that the block holds; the
// first `dropped` of them were written over.
struct ReadAhead {
  int32_t handle;
  uint32_t start;
  uint32_t dropped;
  uint32_t length;
};
constexpr ReadAhead kNoBlock = {-1, 0, 0, 0};
constinit ReadAhead block = kNoBlock;

// Reads the block of `file` that starts at `at`, as much of it as the file
// holds: one call. False when the system refused it or gave fewer than
// `needed` bytes; the block is then empty.
bool FillBlock(const ByteFile& file, uint32_t at, uint32_t needed) {
  block = kNoBlock;
  uint32_t capacity = raw::BlockCapacity();
  uint32_t left = file.size - at;
  uint32_t got = 0;
  if (raw::ReadBlockAt(file.handle, at, left < capacity ? left : capacity, got) != 0 ||
      got < needed)
    return false;
  block = {file.handle, at, 0, got};
  return true;
}

// The `count` bytes at the file's position from the block, with a block
// read where it does not hold them all; false when the read is not one for
// the block, or the block read failed or came back short.
bool FromBlocks(const ByteFile& file, char* into, uint32_t count) {
  if (!file.size_known || count > raw::BlockCapacity() || count > file.size ||
      file.position > file.size - count)
    return false;
  uint32_t at = file.position;
  uint32_t head = 0;
  if (block.handle == file.handle && at >= block.start && at - block.start >= block.dropped &&
      at - block.start < block.length) {
    uint32_t offset = at - block.start;
    head = block.length - offset;
    if (head >= count) {
      raw::FromBlock(into, offset, count);
      return true;
    }
    raw::FromBlock(into, offset, head);
    at = block.start + block.length;
  }
  if (!FillBlock(file, at, count - head)) return false;
  raw::FromBlock(into + head, 0, count - head);
  return true;
}

// Exactly `count` bytes at the file's position; a short read is read
// failure 100. A transfer of no bytes never reaches the system.
int32_t ReadExactly(ByteFile& file, void* buffer, uint32_t count) {
  if (count == 0) return 0;
  if (FromBlocks(file, static_cast<char*>(buffer), count)) {
    file.position += count;
    return 0;
  }
  uint32_t done = 0;
  if (int32_t error = raw::ReadAt(file.handle, file.position, buffer, count, done)) return error;
  file.position += done;
  return done < count ? raw::kReadFailure : 0;
}

// Whole chunks are compared by the compiler's block compare; the chunk in
// which the bytes differ, a byte at a time.
constexpr uint32_t kChunk = 64;

// How many of the `count` bytes at `a` and `b` are equal from the start.
uint32_t EqualHead(const char* a, const char* b, uint32_t count) {
  uint32_t at = 0;
  while (count - at >= kChunk && __builtin_memcmp(a + at, b + at, kChunk) == 0) at += kChunk;
  while (at < count && a[at] == b[at]) ++at;
  return at;
}

// How many of them are equal at the end. The end (a message's body, mostly
// equal) is compared in chunks that double from the last byte back, so a
// long equal end takes a few compares; the chunk that differs is halved, its
// equal upper half left each time, down to a small chunk.
uint32_t EqualTail(const char* a, const char* b, uint32_t count) {
  uint32_t end = count;
  uint32_t size = kChunk;
  for (;; size *= 2) {
    if (size > end) size = end;
    if (size == 0) return count;
    if (__builtin_memcmp(a + end - size, b + end - size, size) != 0) break;
    end -= size;
  }
  // A byte in [low, end) differs.
  uint32_t low = end - size;
  while (end - low > kChunk) {
    uint32_t middle = low + (end - low) / 2;
    if (__builtin_memcmp(a + middle, b + middle, end - middle) == 0) {
      end = middle;
    } else {
      low = middle;
    }
  }
  while (a[end - 1] == b[end - 1]) --end;
  return count - end;
}

// The part [`first`, `last`) of the `count` bytes from the file's position
// whose file bytes the block holds; false when it holds none of them.
bool HeldPart(const ByteFile& file, uint32_t count, uint32_t& first, uint32_t& last) {
  if (block.handle != file.handle) return false;
  uint32_t live = block.start + block.dropped;
  uint32_t block_end = block.start + block.length;
  uint32_t end = file.position + count;
  if (end <= live || file.position >= block_end) return false;
  first = file.position > live ? file.position : live;
  last = end < block_end ? end : block_end;
  return true;
}

// Which of the `count` bytes of a write at the file's position go to the
// system: [`from`, `to`). The bytes left out are the file's already, so the
// file ends the same.
void ChangedPart(const ByteFile& file, const char* bytes, uint32_t count, uint32_t& from,
                 uint32_t& to) {
  from = 0;
  to = count;
  const char* held_bytes = raw::BlockInReach();
  uint32_t first = 0;
  uint32_t last = 0;
  if (held_bytes == nullptr || !HeldPart(file, count, first, last)) return;
  const char* held = held_bytes + (first - block.start);
  const char* wanted = bytes + (first - file.position);
  uint32_t span = last - first;
  uint32_t head = 0;
  if (first == file.position) {
    head = EqualHead(wanted, held, span);
    if (head == count) {
      to = 1;
      return;
    }
    from = head;
  }
  if (last == file.position + count)
    to = count - EqualTail(wanted + head, held + head, span - head);
}

// The `count` bytes from the file's position were written (or a write of
// them was tried): the block keeps only its bytes after them.
void WrittenThrough(const ByteFile& file, uint32_t count) {
  uint32_t first = 0;
  uint32_t last = 0;
  if (HeldPart(file, count, first, last)) block.dropped = last - block.start;
}

// Writes exactly `count` bytes at the file's position, with one call.
int32_t WriteBytes(ByteFile& file, const void* buffer, uint32_t count) {
  if (count == 0) return 0;
  const char* bytes = static_cast<const char*>(buffer);
  uint32_t from = 0;
  uint32_t to = count;
  ChangedPart(file, bytes, count, from, to);
  uint32_t done = 0;
  int32_t error = raw::WriteAt(file.handle, file.position + from, bytes + from, to - from, done);
  WrittenThrough(file, count);
  if (error != 0) return error;
  if (done < to - from) {
    file.position += from + done;
    return raw::kWriteFailure;
  }
  file.position += count;
  if (file.position > file.size) file.size = file.position;
  return 0;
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

namespace tested {

ErrorToTake FileOpen(ByteFile& file, const String255& name) {
  if (Io.PendingError != 0) return {};
  file = ByteFile();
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
  Io.PendingError = WriteBytes(file, buffer, count);
  return {};
}

}  // namespace tested

namespace checked {

__attribute__((noinline)) void FileRead(ByteFile& file, void* buffer, uint32_t count) {
  // When the read is skipped, the buffer keeps its old contents.
  Check(Io.PendingError == 0 ? ReadExactly(file, buffer, count) : 0, QUIB_CALL_PLACE);
}

__attribute__((noinline)) void FileSeek(ByteFile& file, uint32_t position) {
  if (Io.PendingError == 0) file.position = position;
  Check(0, QUIB_CALL_PLACE);
}

__attribute__((noinline)) uint32_t FilePos(ByteFile& file) {
  Check(0, QUIB_CALL_PLACE);
  return file.position;
}

__attribute__((noinline)) bool FileEof(ByteFile& file) {
  int32_t error = 0;
  if (Io.PendingError == 0 && !file.size_known) {
    error = raw::Size(file.handle, file.size);
    file.size_known = error == 0;
  }
  Check(error, QUIB_CALL_PLACE);
  return file.position >= file.size;
}

__attribute__((noinline)) void FileClose(ByteFile& file) {
  // A file that gets the handle's number next is read afresh.
  if (block.handle == file.handle) block = kNoBlock;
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

void ForgetReadAhead() {
  block = kNoBlock;
}
