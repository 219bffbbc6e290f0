// Reads and writes at a position (raw.h) on a system whose files keep a
// position of their own and move only by a seek: QUIB.EXE's DOS and
// QUIB2.EXE's OS/2. Where the system's last call on a handle left its
// position is remembered, so that a transfer where it stands is made
// without a seek before it: the walk reads its blocks on from one another,
// the configuration and the error report go from start to end, and each
// message write takes one seek. After a failed call the position is no
// longer known, and the next transfer seeks first.
//
// `System` supplies the port's plain operations, as static members:
//   int32_t Read(int32_t handle, void* buffer, uint32_t count, uint32_t& done);
//   int32_t Write(int32_t handle, const void* buffer, uint32_t count, uint32_t& done);
//   int32_t ReadBlock(int32_t handle, uint32_t count, uint32_t& done);  // into the block
//   int32_t Seek(int32_t handle, uint32_t position);
//   int32_t End(int32_t handle, uint32_t& size);  // to the end, which is `size`
// Each returns the system's error number, 0 for success.
#pragma once

#include <stdint.h>

template <class System>
class SystemPosition {
 public:
  constexpr SystemPosition() = default;

  // A file just opened or created stands at its start.
  void Opened(int32_t handle) { Known(handle, 0); }

  // Before the handle is closed.
  void Closing(int32_t handle) {
    if (handle == handle_) handle_ = -1;
  }

  int32_t ReadAt(int32_t handle, uint32_t position, void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    if (int32_t error = SeekTo(handle, position)) return error;
    int32_t error = System::Read(handle, buffer, count, done);
    return Moved(error, done);
  }

  int32_t WriteAt(int32_t handle, uint32_t position, const void* buffer, uint32_t count,
                  uint32_t& done) {
    done = 0;
    if (int32_t error = SeekTo(handle, position)) return error;
    int32_t error = System::Write(handle, buffer, count, done);
    return Moved(error, done);
  }

  int32_t ReadBlockAt(int32_t handle, uint32_t position, uint32_t count, uint32_t& done) {
    done = 0;
    if (int32_t error = SeekTo(handle, position)) return error;
    int32_t error = System::ReadBlock(handle, count, done);
    return Moved(error, done);
  }

  // The size, from a move to the end, where the position then stands.
  int32_t Size(int32_t handle, uint32_t& size) {
    int32_t error = System::End(handle, size);
    if (error != 0) {
      handle_ = -1;
      return error;
    }
    Known(handle, size);
    return 0;
  }

 private:
  void Known(int32_t handle, uint32_t position) {
    handle_ = handle;
    position_ = position;
  }

  int32_t SeekTo(int32_t handle, uint32_t position) {
    if (handle == handle_ && position == position_) return 0;
    handle_ = -1;
    if (int32_t error = System::Seek(handle, position)) return error;
    Known(handle, position);
    return 0;
  }

  // After a transfer of `done` bytes from the known position. The transfer
  // is a statement of its own before this call: a call's arguments have no
  // fixed order, and `done` read before the transfer would be 0.
  int32_t Moved(int32_t error, uint32_t done) {
    if (error != 0) {
      handle_ = -1;
      return error;
    }
    position_ += done;
    return 0;
  }

  int32_t handle_ = -1;  // -1: no handle's position is known
  uint32_t position_ = 0;
};
