// The block floor of the whole-process benchmark: walks a reply packet
// reading it in blocks of 64 KB, one pread each, and writes each message back
// unchanged with one pwrite at its place, as many bytes as the walker hands
// the program's file layer (the message, at most its first 8193 bytes; the
// layer passes only the bytes that change on to the system). Nothing else:
// no header work, no output. The fewest system calls a walk that writes
// every message can make with blocks of that size.
//
//   quib_bench_block_floor PACKET
#include <stdint.h>
#include <string.h>
#include <unistd.h>

#include "bench/floor_walk.h"

namespace {

constexpr uint32_t kBlockSize = 64 * 1024;
// The bytes read and not yet passed: what is left of the last block (at most
// a length field and a message's first 8193 bytes) and the next block.
char window[kBlockSize + 4 + floor_walk::kMessageLimit];
uint64_t window_start = 0;
uint32_t window_length = 0;

// Makes the window hold `count` bytes from `position`, reading blocks that
// follow on from it. False at the end of the file.
bool Hold(int fd, uint64_t position, uint32_t count) {
  uint64_t end = window_start + window_length;
  if (position < window_start || position > end) {
    window_start = position;
    window_length = 0;
  } else if (position + count > end) {
    uint32_t kept = static_cast<uint32_t>(end - position);
    memmove(window, window + (position - window_start), kept);
    window_start = position;
    window_length = kept;
  }
  while (position + count > window_start + window_length) {
    uint32_t room = static_cast<uint32_t>(sizeof window) - window_length;
    ssize_t n = pread(fd, window + window_length, room < kBlockSize ? room : kBlockSize,
                      static_cast<off_t>(window_start + window_length));
    if (n <= 0) return false;
    window_length += static_cast<uint32_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int fd = floor_walk::OpenPacket(argc, argv, "quib_bench_block_floor");
  if (fd < 0) return argc != 2 ? 2 : 1;
  uint64_t position = 0;
  for (;;) {
    if (!Hold(fd, position, 4)) break;
    const unsigned char* field =
        reinterpret_cast<const unsigned char*>(window + (position - window_start));
    int32_t length = floor_walk::LengthField(field);
    if (length < 0) break;
    position += 4;
    uint32_t count = floor_walk::MessageBytes(length);
    if (!Hold(fd, position, count)) break;
    if (pwrite(fd, window + (position - window_start), count, static_cast<off_t>(position)) !=
        static_cast<ssize_t>(count))
      return 1;
    position += static_cast<uint64_t>(length);
  }
  close(fd);
  return 0;
}
