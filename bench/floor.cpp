// The floor of the whole-process benchmark: walks a reply packet with the
// same system calls per record as the program (read the 4-byte length, read
// the message, at most 8193 bytes, write it back unchanged, each at its
// place in the file with pread and pwrite, as the program's file layer does
// for its seeks) and nothing else: no header work, no output.
//
//   quib_bench_floor PACKET
#include <fcntl.h>
#include <stdint.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr uint32_t kBufferSize = 8193;
char buffer[kBufferSize];

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quib_bench_floor PACKET\n");
    return 2;
  }
  int fd = open(argv[1], O_RDWR);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  uint64_t position = 0;
  for (;;) {
    unsigned char field[4];
    if (pread(fd, field, 4, static_cast<off_t>(position)) != 4) break;
    int32_t length = static_cast<int32_t>((uint32_t{field[0]} << 24) | (uint32_t{field[1]} << 16) |
                                          (uint32_t{field[2]} << 8) | field[3]);
    if (length < 0) break;
    position += 4;
    size_t count = length < 8192 ? static_cast<size_t>(length) : kBufferSize;
    if (pread(fd, buffer, count, static_cast<off_t>(position)) != static_cast<ssize_t>(count))
      break;
    if (pwrite(fd, buffer, count, static_cast<off_t>(position)) != static_cast<ssize_t>(count))
      return 1;
    position += static_cast<uint64_t>(length);
  }
  close(fd);
  return 0;
}
