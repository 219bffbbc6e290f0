// Files through the DOS handle services: open 3Dh, create 3Ch, read 3Fh,
// write 40h, move the file pointer 42h, close 3Eh, with the file pointer
// moved only where it does not stand (platform/freestanding/system_position.h);
// the read-ahead block in memory obtained from DOS (48h).
#include "platform/dos/dos_services.h"
#include "platform/freestanding/port_calls.h"
#include "platform/freestanding/system_position.h"
#include "platform/raw.h"

namespace {

// The most bytes one read or write call moves; the counts of the program's
// transfers stay far below, but a larger one is split.
constexpr uint32_t kLargestTransfer = 0xFE00;

enum Function : uint16_t {
  kCreate = 0x3C00,
  kOpen = 0x3D00,
  kClose = 0x3E00,
  kRead = 0x3F00,
  kWrite = 0x4000,
  kMoveFromStart = 0x4200,
  kMoveFromCurrent = 0x4201,
  kMoveFromEnd = 0x4202,
  kAllocate = 0x4800,
};

// One read or write of `count` bytes in calls of at most kLargestTransfer.
int32_t Transfer(uint16_t function, int32_t handle, uint8_t* bytes, uint32_t count,
                 uint32_t& done) {
  done = 0;
  while (done < count) {
    uint32_t left = count - done;
    dos::Registers r;
    r.ax = function;
    r.bx = static_cast<uint16_t>(handle);
    r.cx = static_cast<uint16_t>(left < kLargestTransfer ? left : kLargestTransfer);
    r.dx = dos::Offset(bytes + done);
    uint16_t asked = r.cx;
    if (dos::Call(r)) return r.ax;
    done += r.ax;
    if (r.ax < asked) break;
  }
  return 0;
}

// Moves the file pointer; `position` gets the new position.
int32_t Move(int32_t handle, uint16_t function, uint32_t distance, uint32_t& position) {
  dos::Registers r;
  r.ax = function;
  r.bx = static_cast<uint16_t>(handle);
  r.cx = static_cast<uint16_t>(distance >> 16);
  r.dx = static_cast<uint16_t>(distance);
  if (dos::Call(r)) return r.ax;
  position = (static_cast<uint32_t>(r.dx) << 16) | r.ax;
  return 0;
}

// The read-ahead block lies outside the data segment, in memory obtained
// from DOS once, before the first block read, and given back by DOS when the
// program ends. The data segment has no room for a block worth having: what
// its data, heap and 16 KB stack leave of it, in QUIB.EXE and still less in
// QUIBVIEW.EXE (the same port objects and the preview's report), is less
// than one message read of 8193 bytes. Out there the block takes
// kBlockParagraphs, the largest read that one call moves, and costs the
// data segment only these few words; bytes reach the message buffer with
// far copies. When DOS has less to give, the block is what it has, down to
// one message read; below that the packet is read without a block.
constexpr uint16_t kBlockParagraphs = kLargestTransfer / 16;
// One message read: the walker reads at most 8193 bytes at a time.
constexpr uint16_t kSmallestBlockParagraphs = (8193 + 15) / 16;

struct Block {
  bool asked;
  uint16_t segment;
  uint16_t capacity;
};
Block block{};

// Copies `count` bytes from `from_segment`:`from` to `to_segment`:`to` with
// the string moves, four bytes at a time and then the rest; DS and ES are
// our data segment again afterwards.
void FarCopy(uint16_t to_segment, uint32_t to, uint16_t from_segment, uint32_t from,
             uint16_t count) {
  uint32_t words = count / 4u;
  asm volatile(
      "pushw %%ds\n\tpushw %%es\n\tmovw %w4, %%es\n\tmovw %w5, %%ds\n\tcld\n\trep movsl\n\t"
      "movl %3, %%ecx\n\trep movsb\n\tpopw %%es\n\tpopw %%ds"
      : "+D"(to), "+S"(from), "+c"(words)
      : "r"(static_cast<uint32_t>(count % 4u)), "r"(to_segment), "r"(from_segment)
      : "memory");
}

uint16_t DataSegment() {
  uint16_t segment;
  asm("movw %%ds, %0" : "=r"(segment));
  return segment;
}

// Takes the block from DOS at the first question for it: the largest read
// one call moves, or as much as DOS has down to one message read; none
// below that. Returns its capacity.
uint32_t TakenBlock() {
  if (!block.asked) {
    block.asked = true;
    uint16_t paragraphs = kBlockParagraphs;
    dos::Registers r;
    r.ax = kAllocate;
    r.bx = paragraphs;
    bool failed = dos::Call(r);
    // On failure BX tells the largest block DOS has.
    if (failed && r.bx >= kSmallestBlockParagraphs) {
      paragraphs = r.bx;
      r.ax = kAllocate;
      failed = dos::Call(r);
    }
    if (!failed) {
      block.segment = r.ax;
      block.capacity = static_cast<uint16_t>(paragraphs * 16);
    }
  }
  return block.capacity;
}

// The DOS services as SystemPosition needs them.
struct DosFiles {
  static int32_t Read(int32_t handle, void* buffer, uint32_t count, uint32_t& done) {
    return Transfer(kRead, handle, static_cast<uint8_t*>(buffer), count, done);
  }

  static int32_t Write(int32_t handle, const void* buffer, uint32_t count, uint32_t& done) {
    return Transfer(kWrite, handle, static_cast<uint8_t*>(const_cast<void*>(buffer)), count, done);
  }

  // One call: the count is at most the block's capacity, kLargestTransfer.
  static int32_t ReadBlock(int32_t handle, uint32_t count, uint32_t& done) {
    bool failed;
    uint16_t ax = kRead;
    uint16_t bx = static_cast<uint16_t>(handle);
    uint16_t cx = static_cast<uint16_t>(count);
    uint16_t dx = 0;
    asm volatile("pushw %%ds\n\tmovw %w5, %%ds\n\tint $0x21\n\tpopw %%ds"
                 : "=@ccc"(failed), "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx)
                 : "S"(block.segment)
                 : "memory");
    done = failed ? 0 : ax;
    return failed ? ax : 0;
  }

  // DOS takes any 32-bit position.
  static int32_t Seek(int32_t handle, uint32_t position) {
    uint32_t reached = 0;
    return Move(handle, kMoveFromStart, position, reached);
  }

  static int32_t End(int32_t handle, uint32_t& size) { return Move(handle, kMoveFromEnd, 0, size); }
};

constinit SystemPosition<DosFiles> files;

}  // namespace

namespace port {

int32_t OpenFile(const char* name, uint8_t mode, int32_t& handle) {
  dos::ShortName cut(name);
  dos::Registers r;
  r.ax = static_cast<uint16_t>(kOpen | mode);
  r.dx = dos::Offset(cut.text);
  if (dos::Call(r)) return r.ax;
  handle = r.ax;
  files.Opened(handle);
  return 0;
}

int32_t CreateFile(const char* name, int32_t& handle) {
  dos::ShortName cut(name);
  dos::Registers r;
  r.ax = kCreate;
  r.cx = 0;  // normal attribute
  r.dx = dos::Offset(cut.text);
  if (dos::Call(r)) return r.ax;
  handle = r.ax;
  files.Opened(handle);
  return 0;
}

int32_t WriteFileAt(int32_t handle, uint32_t position, const void* buffer, uint32_t count,
                    uint32_t& done) {
  // No write of 0 bytes, which would cut the file at the position, comes
  // here: the byte and text files of platform/common/ make none.
  return files.WriteAt(handle, position, buffer, count, done);
}

int32_t CloseFile(int32_t handle) {
  files.Closing(handle);
  dos::Registers r;
  r.ax = kClose;
  r.bx = static_cast<uint16_t>(handle);
  return dos::Call(r) ? r.ax : 0;
}

}  // namespace port

namespace raw {

int32_t ReadAt(int32_t handle, uint32_t position, void* buffer, uint32_t count, uint32_t& done) {
  return files.ReadAt(handle, position, buffer, count, done);
}

int32_t Size(int32_t handle, uint32_t& size) {
  return files.Size(handle, size);
}

uint32_t BlockCapacity() {
  return TakenBlock();
}

int32_t ReadBlockAt(int32_t handle, uint32_t position, uint32_t count, uint32_t& done) {
  return files.ReadBlockAt(handle, position, count, done);
}

void FromBlock(void* to, uint32_t offset, uint32_t count) {
  FarCopy(DataSegment(), dos::Offset(to), block.segment, offset, static_cast<uint16_t>(count));
}

// In another segment: a write is compared with nothing, and goes whole.
const char* BlockInReach() {
  return nullptr;
}

}  // namespace raw
