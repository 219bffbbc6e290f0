// The kept packet of QUIB.EXE's and QUIB2.EXE's ports (KeptFile) over a
// file in memory that counts the system calls made on it. Each case runs
// twice on identical files: once through KeptFile, once with the plain
// system operations as the ports made them before, the size as three calls.
// Every answer (error number, bytes moved, bytes read, position, size) and
// the file's bytes at the end must agree; the calls are counted on the kept
// run.
#include "platform/freestanding/kept_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/packet_bytes.h"

namespace {

constexpr int32_t kHandle = 5;
constexpr int32_t kInvalidHandle = 6;  // the error number of another handle
constexpr int32_t kReadFault = 30;
constexpr int32_t kNegativeSeek = 131;
constexpr uint32_t kNoFault = UINT32_MAX;

// A file of `origin` + bytes.size() bytes whose first `origin` bytes are
// zeros that take no memory, so that positions near 4 GB can be reached.
struct MemoryFile {
  uint32_t origin = 0;
  std::string bytes;
  uint32_t position = 0;
  // A read that would take this byte fails, as a bad sector fails it, and
  // leaves the position at it.
  uint32_t bad_byte = kNoFault;
  // The most bytes one read gives, as a device that gives less than asked.
  uint32_t longest_read = UINT32_MAX;
  uint32_t Size() const { return origin + static_cast<uint32_t>(bytes.size()); }
};

struct Calls {
  int reads = 0;  // block reads included
  int writes = 0;
  int seeks = 0;
  int queries = 0;  // position and end
};

MemoryFile* file = nullptr;
Calls calls;
std::vector<uint8_t> block;

int32_t ReadFile(int32_t handle, uint8_t* to, uint32_t count, uint32_t& done) {
  ++calls.reads;
  done = 0;
  if (handle != kHandle) return kInvalidHandle;
  uint64_t end = std::min<uint64_t>(uint64_t{file->position} + std::min(count, file->longest_read),
                                    file->Size());
  if (file->bad_byte >= file->position && file->bad_byte < end) {
    file->position = file->bad_byte;
    return kReadFault;
  }
  for (uint64_t at = file->position; at < end; ++at)
    to[done++] = at < file->origin ? 0 : static_cast<uint8_t>(file->bytes[at - file->origin]);
  file->position += done;
  return 0;
}

// The port's plain operations on `file`.
struct MemorySystem {
  // Beyond, the system refuses a seek.
  static constexpr uint32_t kLargestKeptSeek = UINT32_MAX - 16;

  static int32_t Read(int32_t handle, void* buffer, uint32_t count, uint32_t& done) {
    return ReadFile(handle, static_cast<uint8_t*>(buffer), count, done);
  }

  static int32_t Write(int32_t handle, const void* buffer, uint32_t count, uint32_t& done) {
    ++calls.writes;
    done = 0;
    if (handle != kHandle) return kInvalidHandle;
    EXPECT_GE(file->position, file->origin) << "the fixture writes only after its origin";
    uint32_t at = file->position - file->origin;
    if (file->bytes.size() < at + count) file->bytes.resize(at + count, '\0');
    file->bytes.replace(at, count, static_cast<const char*>(buffer), count);
    file->position += count;
    done = count;
    return 0;
  }

  static int32_t Seek(int32_t handle, uint32_t position) {
    ++calls.seeks;
    if (handle != kHandle) return kInvalidHandle;
    if (position > kLargestKeptSeek) return kNegativeSeek;
    file->position = position;
    return 0;
  }

  static int32_t Position(int32_t handle, uint32_t& position) {
    ++calls.queries;
    if (handle != kHandle) return kInvalidHandle;
    position = file->position;
    return 0;
  }

  static int32_t End(int32_t handle, uint32_t& size) {
    ++calls.queries;
    if (handle != kHandle) return kInvalidHandle;
    size = file->position = file->Size();
    return 0;
  }

  static uint32_t BlockCapacity() { return static_cast<uint32_t>(block.size()); }

  static int32_t ReadBlock(int32_t handle, uint32_t count, uint32_t& done) {
    EXPECT_LE(count, block.size());
    return ReadFile(handle, block.data(), count, done);
  }

  static void FromBlock(void* to, uint32_t offset, uint32_t count) {
    EXPECT_LE(uint64_t{offset} + count, block.size());
    std::memcpy(to, block.data() + offset, count);
  }
};

// The operations as the ports made them before: the size is the position,
// the end and the way back.
struct Plain {
  int32_t Read(int32_t h, void* b, uint32_t n, uint32_t& d) {
    return MemorySystem::Read(h, b, n, d);
  }
  int32_t Write(int32_t h, const void* b, uint32_t n, uint32_t& d) {
    return MemorySystem::Write(h, b, n, d);
  }
  int32_t Seek(int32_t h, uint32_t p) { return MemorySystem::Seek(h, p); }
  int32_t Position(int32_t h, uint32_t& p) { return MemorySystem::Position(h, p); }
  int32_t Size(int32_t h, uint32_t& size) {
    uint32_t here = 0;
    if (int32_t error = MemorySystem::Position(h, here)) return error;
    if (int32_t error = MemorySystem::End(h, size)) return error;
    return MemorySystem::Seek(h, here);
  }
};

// One operation of a script, in the words of a transcript line.
struct Op {
  enum Kind { kRead, kWrite, kSeek, kPosition, kSize } kind;
  uint32_t value = 0;  // the count, or the position of a seek
};

// Runs `ops` on `files` through `io` and tells what each answered.
template <class Io>
std::string RunScript(Io& io, const std::vector<Op>& ops) {
  std::ostringstream seen;
  char fill = 'a';
  for (const Op& op : ops) {
    uint32_t number = 0;
    int32_t error = 0;
    switch (op.kind) {
      case Op::kRead: {
        std::string got(op.value, '?');
        error = io.Read(kHandle, got.data(), op.value, number);
        seen << "read " << op.value << ": " << error << " " << number << " "
             << got.substr(0, number) << "\n";
        continue;
      }
      case Op::kWrite: {
        std::string put(op.value, fill++);
        error = io.Write(kHandle, put.data(), op.value, number);
        break;
      }
      case Op::kSeek:
        error = io.Seek(kHandle, op.value);
        break;
      case Op::kPosition:
        error = io.Position(kHandle, number);
        break;
      case Op::kSize:
        error = io.Size(kHandle, number);
        break;
    }
    seen << op.kind << " " << op.value << ": " << error << " " << number << "\n";
  }
  return seen.str();
}

// The packet walk of driver/walker.cpp, message for message, with a smaller
// buffer: messages shorter than `whole` are read whole, longer ones through
// their first whole + 1 bytes. The message is rewritten in upper case.
template <class Io>
std::string Walk(Io& io, uint32_t start, uint32_t whole) {
  std::ostringstream seen;
  uint32_t at = 0, size = 0, done = 0;
  int32_t error = io.Seek(kHandle, start);
  while (error == 0) {
    if ((error = io.Position(kHandle, at)) != 0 || (error = io.Size(kHandle, size)) != 0) break;
    if (at >= size) break;
    uint8_t field[4];
    if ((error = io.Read(kHandle, field, 4, done)) != 0 || done < 4) break;
    int32_t length = static_cast<int32_t>(uint32_t{field[0]} << 24 | uint32_t{field[1]} << 16 |
                                          uint32_t{field[2]} << 8 | field[3]);
    if (length < 0) break;
    if ((error = io.Position(kHandle, at)) != 0) break;
    uint32_t count = static_cast<uint32_t>(length) < whole ? length : whole + 1;
    std::string message(count, '\0');
    if ((error = io.Read(kHandle, message.data(), count, done)) != 0 || done < count) break;
    seen << "message at " << at << ": " << message << "\n";
    for (char& c : message) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if ((error = io.Seek(kHandle, at)) != 0) break;
    if ((error = io.Write(kHandle, message.data(), count, done)) != 0) break;
    uint32_t next = at + static_cast<uint32_t>(length);
    if (next < at) break;
    error = io.Seek(kHandle, next);
  }
  seen << "end at " << at << ": error " << error << ", done " << done << "\n";
  return seen.str();
}

std::string Messages(const std::vector<uint32_t>& lengths) {
  std::vector<std::string> messages;
  char letter = 'a';
  for (uint32_t length : lengths) {
    std::string text(length, letter);
    letter = letter == 'z' ? 'a' : static_cast<char>(letter + 1);
    messages.push_back(text);
  }
  return packets::Packet(messages);
}

struct WalkCase {
  const char* name;
  std::string packet;
  uint32_t capacity;  // the block's; 0: none
  uint32_t whole = 40;
  uint32_t bad_byte = kNoFault;
  uint32_t origin = 0;  // the packet starts here, after zeros
  uint32_t longest_read = UINT32_MAX;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
  *os << c.name;
}

class KeptWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(KeptWalk, AnswersAndBytesAsWithoutIt) {
  const WalkCase& c = GetParam();
  MemoryFile plain_file{.origin = c.origin,
                        .bytes = c.packet,
                        .bad_byte = c.bad_byte,
                        .longest_read = c.longest_read};
  MemoryFile kept_file = plain_file;
  Plain plain;
  file = &plain_file;
  std::string plain_seen = Walk(plain, c.origin, c.whole);

  KeptFile<MemorySystem> kept;
  block.assign(c.capacity, 0);
  file = &kept_file;
  calls = {};
  std::string kept_seen = Walk(kept, c.origin, c.whole);
  EXPECT_EQ(kept_seen, plain_seen);
  EXPECT_TRUE(kept_file.bytes == plain_file.bytes);
  kept.Closing(kHandle);
}

const std::string kStraddling = Messages({10, 30, 50, 5, 60, 20, 3, 0, 44, 7});

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptWalk,
    ::testing::Values(
        // Messages across the ends of blocks of 64 bytes, and in one block.
        WalkCase{"StraddlingBlockEnds", kStraddling, 64},
        WalkCase{"AllInOneBlock", kStraddling, 4096},
        // A length field, then a message, one byte past the block's end.
        WalkCase{"OneByteAcrossTheBlockEnd", Messages({57, 10, 47, 3}), 64},
        WalkCase{"NoBlock", kStraddling, 0},
        // A message longer than the block (and than the part read of it),
        // then one that is rewritten; reads of more than the block go to
        // the system.
        WalkCase{"LongerThanTheBlock", Messages({200, 10, 300, 12}), 64},
        WalkCase{"ReadLargerThanTheBlock", Messages({200, 10, 35, 12}), 32},
        // The packet ends inside a length field, inside a message.
        WalkCase{"EndsInsideLengthField", Messages({10, 20}) + std::string(2, '\0'), 64},
        WalkCase{"EndsInsideMessage", Messages({10}) + Messages({30}).substr(0, 16), 64},
        // A negative length ends the walk.
        WalkCase{"NegativeLength", Messages({10}) + std::string("\xFF\0\0\1", 4) + "more", 64},
        // A bad byte in the block beyond the message: the block read fails,
        // the exact read does not. A bad byte in a message: the exact read
        // fails as the plain one.
        WalkCase{"FaultBeyondTheMessage", Messages({200, 10, 30}), 128, 40, 100},
        WalkCase{"FaultInAMessage", kStraddling, 64, 40, 100},
        WalkCase{"FaultInALengthField", kStraddling, 64, 40, 103},
        // Reads that give less than asked: a block that comes back short.
        WalkCase{"ReadsComeBackShort", kStraddling, 64, 40, kNoFault, 0, 20},
        // A packet that ends at the last position of 4 GB: the seek to its
        // end is refused.
        WalkCase{"NearFourGigabytes", Messages({30, 20, 40}), 64, 40, kNoFault, UINT32_MAX - 102}),
    [](const auto& info) { return std::string(info.param.name); });

// What the block saves: one read per block, one write per message, a seek
// before each write, and no question to the system once the size is kept.
TEST(KeptFile, OneReadPerBlockAndOneWritePerMessage) {
  MemoryFile memory{.bytes = Messages(std::vector<uint32_t>(100, 36))};  // 4000 bytes
  file = &memory;
  block.assign(1000, 0);
  calls = {};
  KeptFile<MemorySystem> kept;
  Walk(kept, 0, 40);
  EXPECT_EQ(calls.reads, 4);
  EXPECT_EQ(calls.writes, 100);
  EXPECT_EQ(calls.queries, 3);  // the walk's first position, then the position and the end
  // The walk's first seek, the first block's, and one before each write;
  // each later block starts where the last write ended.
  EXPECT_EQ(calls.seeks, 1 + 1 + 100);
}

// A script: operations separated by "; ", each a word and for a read, a
// write or a seek its number: "size; seek 20; read 6; position".
struct ScriptCase {
  const char* name;
  const char* script;
  uint32_t capacity = 16;
};

std::vector<Op> Script(const std::string& text) {
  std::vector<Op> ops;
  std::istringstream words(text);
  std::string step;
  while (std::getline(words, step, ';')) {
    std::istringstream parts(step);
    std::string word;
    uint32_t value = 0;
    parts >> word >> value;
    Op::Kind kind = word == "read"    ? Op::kRead
                    : word == "write" ? Op::kWrite
                    : word == "seek"  ? Op::kSeek
                    : word == "size"  ? Op::kSize
                                      : Op::kPosition;
    EXPECT_TRUE(kind != Op::kPosition || word == "position") << word;
    ops.push_back({kind, value});
  }
  return ops;
}

void PrintTo(const ScriptCase& c, std::ostream* os) {
  *os << c.name;
}

class KeptScript : public ::testing::TestWithParam<ScriptCase> {};

// Scripts of single operations on a 64-byte file "0123...": the same
// answers and bytes as the plain operations.
TEST_P(KeptScript, AnswersAndBytesAsWithoutIt) {
  const ScriptCase& c = GetParam();
  std::string bytes;
  for (int i = 0; i < 64; ++i) bytes += static_cast<char>('0' + i % 64);
  MemoryFile plain_file{.bytes = bytes};
  MemoryFile kept_file = plain_file;
  Plain plain;
  file = &plain_file;
  const std::vector<Op> ops = Script(c.script);
  std::string plain_seen = RunScript(plain, ops);
  KeptFile<MemorySystem> kept;
  block.assign(c.capacity, 0);
  file = &kept_file;
  EXPECT_EQ(RunScript(kept, ops), plain_seen);
  EXPECT_EQ(kept_file.bytes, plain_file.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptScript,
    ::testing::Values(
        // Back into the block, before it, and past it.
        ScriptCase{"SeeksBackwards",
                   "size; seek 20; read 6; seek 22; read 4; seek 10; read 12; seek 40; read 3; "
                   "position"},
        // What a write wrote reads back, in the block and across its end;
        // the block's bytes after the write are still served.
        ScriptCase{"WriteThenReadBack",
                   "size; read 8; seek 2; write 4; read 4; seek 0; read 8; seek 12; write 8; "
                   "seek 0; read 16; read 16; position"},
        // A write past the end makes the file longer; what it wrote reads back.
        ScriptCase{"WriteExtendsTheFile",
                   "size; seek 56; read 8; seek 60; write 10; size; position; seek 50; "
                   "read 20; read 1"},
        // Reads at and beyond the end come back short, as before.
        ScriptCase{"ReadsAtTheEnd", "size; seek 60; read 8; read 4; seek 100; read 2; position"},
        // Before the first size question the file is not kept.
        ScriptCase{"BeforeTheSize", "read 5; seek 30; position; size; read 40; position"},
        // A seek beyond the largest kept position (4 GB less 4) goes to the
        // system, which refuses it.
        ScriptCase{"SeekBeyondTheKeptRange",
                   "size; read 4; seek 4294967292; position; seek 8; read 4"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file of no bytes (as a device reports itself) is never kept, and a
// second file is not kept while one is.
TEST(KeptFile, OnlyOneFileWithBytesIsKept) {
  MemoryFile empty;
  file = &empty;
  calls = {};
  KeptFile<MemorySystem> kept;
  uint32_t size = 1;
  EXPECT_EQ(kept.Size(kHandle, size), 0);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(calls.seeks, 1);  // back to where it was: not kept
  uint32_t position = 0;
  EXPECT_EQ(kept.Position(kHandle, position), 0);
  EXPECT_EQ(calls.queries, 3);

  MemoryFile memory{.bytes = "abcdef"};
  file = &memory;
  EXPECT_EQ(kept.Size(kHandle, size), 0);
  EXPECT_EQ(size, 6u);
  calls = {};
  EXPECT_EQ(kept.Size(kHandle + 1, size), kInvalidHandle);
  EXPECT_EQ(kept.Position(kHandle, position), 0);
  EXPECT_EQ(calls.queries, 1);  // the other handle's, to the system
  kept.Closing(kHandle);
  EXPECT_EQ(kept.Position(kHandle, position), 0);
  EXPECT_EQ(calls.queries, 2);  // closed: no longer kept
}

}  // namespace
