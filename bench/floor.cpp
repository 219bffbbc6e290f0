// The three-call floor of the whole-process benchmark: walks a reply packet
// with the system calls per record that the program made before it read its
// packets ahead in blocks (read the 4-byte length, read the message, at most
// 8193 bytes, write it back unchanged, each at its place in the file with
// pread and pwrite) and nothing else: no header work, no output. It stays
// as the reference the block floor and the program are measured against.
//
//   quib_bench_floor PACKET
#include <stdint.h>
#include <unistd.h>

#include "bench/floor_walk.h"

namespace {

char buffer[floor_walk::kMessageLimit];

}  // namespace

int main(int argc, char** argv) {
  int fd = floor_walk::OpenPacket(argc, argv, "quib_bench_floor");
  if (fd < 0) return argc != 2 ? 2 : 1;
  uint64_t position = 0;
  for (;;) {
    unsigned char field[4];
    if (pread(fd, field, 4, static_cast<off_t>(position)) != 4) break;
    int32_t length = floor_walk::LengthField(field);
    if (length < 0) break;
    position += 4;
    size_t count = floor_walk::MessageBytes(length);
    if (pread(fd, buffer, count, static_cast<off_t>(position)) != static_cast<ssize_t>(count))
      break;
    if (pwrite(fd, buffer, count, static_cast<off_t>(position)) != static_cast<ssize_t>(count))
      return 1;
    position += static_cast<uint64_t>(length);
  }
  close(fd);
  return 0;
}
