// What the two floors of the whole-process benchmark share: the packet named
// on the command line, opened for reading and writing, and a record's length
// field with the number of its message's bytes that the program reads and
// writes back (the message, at most its first 8193 bytes).
#pragma once

#include <fcntl.h>
#include <stdint.h>

#include <cstdio>

namespace floor_walk {

constexpr uint32_t kMessageLimit = 8193;

// The packet's descriptor; -1, with a message, when there is none.
inline int OpenPacket(int argc, char** argv, const char* program) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PACKET\n", program);
    return -1;
  }
  int fd = open(argv[1], O_RDWR);
  if (fd < 0) std::perror(argv[1]);
  return fd;
}

// The big-endian length field; negative ends the walk.
inline int32_t LengthField(const unsigned char* field) {
  return static_cast<int32_t>((uint32_t{field[0]} << 24) | (uint32_t{field[1]} << 16) |
                              (uint32_t{field[2]} << 8) | field[3]);
}

inline uint32_t MessageBytes(int32_t length) {
  return length < 8192 ? static_cast<uint32_t>(length) : kMessageLimit;
}

}  // namespace floor_walk
