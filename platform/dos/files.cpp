// Files through the DOS handle services: open 3Dh, create 3Ch, read 3Fh,
// write 40h, move the file pointer 42h, close 3Eh.
#include "platform/dos/dos_services.h"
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

}  // namespace

namespace raw {

int32_t Open(const char* name, uint8_t mode, int32_t& handle) {
  dos::ShortName cut(name);
  dos::Registers r;
  r.ax = static_cast<uint16_t>(kOpen | mode);
  r.dx = dos::Offset(cut.text);
  if (dos::Call(r)) return r.ax;
  handle = r.ax;
  return 0;
}

int32_t Create(const char* name, int32_t& handle) {
  dos::ShortName cut(name);
  dos::Registers r;
  r.ax = kCreate;
  r.cx = 0;  // normal attribute
  r.dx = dos::Offset(cut.text);
  if (dos::Call(r)) return r.ax;
  handle = r.ax;
  return 0;
}

int32_t Read(int32_t handle, void* buffer, uint32_t count, uint32_t& done) {
  return Transfer(kRead, handle, static_cast<uint8_t*>(buffer), count, done);
}

int32_t Write(int32_t handle, const void* buffer, uint32_t count, uint32_t& done) {
  // A write of no bytes would cut the file at the current position.
  if (count == 0) {
    done = 0;
    return 0;
  }
  return Transfer(kWrite, handle, static_cast<uint8_t*>(const_cast<void*>(buffer)), count, done);
}

int32_t Seek(int32_t handle, uint32_t position) {
  uint32_t reached = 0;
  return Move(handle, kMoveFromStart, position, reached);
}

int32_t Position(int32_t handle, uint32_t& position) {
  return Move(handle, kMoveFromCurrent, 0, position);
}

int32_t Size(int32_t handle, uint32_t& size) {
  uint32_t here = 0;
  if (int32_t error = Move(handle, kMoveFromCurrent, 0, here)) return error;
  if (int32_t error = Move(handle, kMoveFromEnd, 0, size)) return error;
  return Move(handle, kMoveFromStart, here, here);
}

int32_t Close(int32_t handle) {
  dos::Registers r;
  r.ax = kClose;
  r.bx = static_cast<uint16_t>(handle);
  return dos::Call(r) ? r.ax : 0;
}

}  // namespace raw
