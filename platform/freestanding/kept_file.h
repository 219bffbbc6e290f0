// The packet as QUIB.EXE's and QUIB2.EXE's ports serve it: the one byte file
// whose position and size the port keeps for itself, read ahead in a block.
//
// The walker asks at every record for the position (twice), for the size,
// reads the length field and the message, seeks back, writes the message and
// seeks on. Answered by the system, that is ten DOS calls per message. Kept
// here, a seek only moves the kept position, the position and the size are
// answered without a call, and reads are served from a block read ahead at
// the position of the first read it does not hold: one read per block, not
// two per message. Writes go to the file at once (one write per message
// write, after a seek when the system's position is not where the write
// goes), and the block drops its bytes up to the write's end: a read of what
// was written goes to the file. The walk only reads on from there, so its
// reads stay in the block, and no message is copied a second time.
//
// A file is kept from the first question for its size on: only the walker
// asks it, so the configuration (read as a text file, through its own
// buffer) and the error report (written only) go through the system as
// before. One file is kept at a time, and only one with bytes: a device
// reports a size of 0, and so is never kept.
//
// Faults surface where they did before: a block read that fails, or comes
// back without every byte asked for, is dropped, and the exact read the
// program asked for is made at its position, as it would have been without
// the block; a transfer that fails ends the keeping, so that from there on
// every operation goes to the system, whose position is where the failed
// call left it. A seek beyond the system's largest position is made at once,
// so that its error too comes where it came.
//
// `System` supplies the port's plain operations, as static members:
//   int32_t Read(int32_t handle, void* buffer, uint32_t count, uint32_t& done);
//   int32_t Write(int32_t handle, const void* buffer, uint32_t count, uint32_t& done);
//   int32_t Seek(int32_t handle, uint32_t position);
//   int32_t Position(int32_t handle, uint32_t& position);
//   int32_t End(int32_t handle, uint32_t& size);  // to the end, which is `size`
//   uint32_t BlockCapacity();  // the block's bytes; 0: no block
//   int32_t ReadBlock(int32_t handle, uint32_t count, uint32_t& done);  // into the block
//   void FromBlock(void* to, uint32_t offset, uint32_t count);
//   static constexpr uint32_t kLargestKeptSeek;  // a seek beyond goes to the system
// Each returns the system's error number, 0 for success.
#pragma once

#include <stdint.h>

template <class System>
class KeptFile {
 public:
  constexpr KeptFile() = default;

  int32_t Read(int32_t handle, void* buffer, uint32_t count, uint32_t& done) {
    if (!Kept(handle)) return System::Read(handle, buffer, count, done);
    done = 0;
    if (count == 0) return 0;
    if (ServedFromBlock(buffer, count) || ReadBlockAt(buffer, count)) {
      done = count;
      position_ += count;
      return 0;
    }
    // The exact read, as without the block.
    int32_t error = SystemTo(position_);
    if (error == 0) error = System::Read(handle_, buffer, count, done);
    if (error != 0) return HandBack(error);
    position_ += done;
    system_position_ += done;
    return 0;
  }

  int32_t Write(int32_t handle, const void* buffer, uint32_t count, uint32_t& done) {
    if (!Kept(handle)) return System::Write(handle, buffer, count, done);
    done = 0;
    int32_t error = SystemTo(position_);
    if (error == 0) error = System::Write(handle_, buffer, count, done);
    if (error != 0) return HandBack(error);
    DropWritten(done);
    position_ += done;
    system_position_ += done;
    if (position_ > size_) size_ = position_;
    return 0;
  }

  int32_t Seek(int32_t handle, uint32_t position) {
    if (!Kept(handle)) return System::Seek(handle, position);
    if (position > System::kLargestKeptSeek) {
      // From where the system's position would stand without the keeping,
      // so that a failed seek leaves it where it would have.
      int32_t error = SystemTo(position_);
      if (error == 0) error = System::Seek(handle_, position);
      if (error != 0) return HandBack(error);
      system_position_ = position;
      system_known_ = true;
    }
    position_ = position;
    return 0;
  }

  int32_t Position(int32_t handle, uint32_t& position) {
    if (!Kept(handle)) return System::Position(handle, position);
    position = position_;
    return 0;
  }

  // The first size question of a file starts its keeping, when no other
  // file is kept and it has bytes. It costs two calls where the plain
  // question costs three: the position, the end, and no way back (the next
  // transfer seeks).
  int32_t Size(int32_t handle, uint32_t& size) {
    if (Kept(handle)) {
      size = size_;
      return 0;
    }
    uint32_t here = 0;
    if (int32_t error = System::Position(handle, here)) return error;
    if (int32_t error = System::End(handle, size)) return error;
    if (handle_ >= 0 || size == 0) return System::Seek(handle, here);
    *this = KeptFile();
    handle_ = handle;
    position_ = here;
    size_ = size;
    system_position_ = size;
    system_known_ = true;
    return 0;
  }

  // Before the handle is closed: a kept file is no longer kept.
  void Closing(int32_t handle) {
    if (Kept(handle)) *this = KeptFile();
  }

 private:
  bool Kept(int32_t handle) const { return handle_ >= 0 && handle == handle_; }

  // The bytes at the kept position, when the block holds all of them.
  bool ServedFromBlock(void* buffer, uint32_t count) {
    uint32_t offset = position_ - block_start_;
    if (block_length_ == 0 || position_ < block_start_ || offset < block_kept_ ||
        offset > block_length_ || count > block_length_ - offset)
      return false;
    System::FromBlock(buffer, offset, count);
    return true;
  }

  // A new block from the kept position on, up to the kept size, when it
  // can hold the bytes asked for and the read brings all of them; false
  // otherwise, with the block dropped when its read failed or came short.
  bool ReadBlockAt(void* buffer, uint32_t count) {
    uint32_t capacity = System::BlockCapacity();
    if (count > capacity || position_ >= size_ || count > size_ - position_) return false;
    uint32_t left = size_ - position_;
    uint32_t want = left < capacity ? left : capacity;
    if (SystemTo(position_) != 0) {
      system_known_ = false;
      return false;
    }
    block_length_ = 0;
    uint32_t got = 0;
    if (System::ReadBlock(handle_, want, got) != 0) {
      system_known_ = false;
      return false;
    }
    system_position_ += got;
    if (got < count) return false;
    block_start_ = position_;
    block_kept_ = 0;
    block_length_ = got;
    System::FromBlock(buffer, 0, count);
    return true;
  }

  // The `count` bytes just written at the kept position changed the file
  // there: the block keeps only its bytes after them.
  void DropWritten(uint32_t count) {
    if (block_length_ == 0 || count == 0) return;
    uint32_t block_end = block_start_ + block_length_;
    uint32_t end = count > UINT32_MAX - position_ ? UINT32_MAX : position_ + count;
    if (end <= block_start_ + block_kept_ || position_ >= block_end) return;
    block_kept_ = end >= block_end ? block_length_ : end - block_start_;
  }

  // Puts the system's position at `position`, with a seek when it is
  // elsewhere or unknown.
  int32_t SystemTo(uint32_t position) {
    if (system_known_ && system_position_ == position) return 0;
    if (int32_t error = System::Seek(handle_, position)) return error;
    system_position_ = position;
    system_known_ = true;
    return 0;
  }

  // After a failed call: the file is no longer kept.
  int32_t HandBack(int32_t error) {
    *this = KeptFile();
    return error;
  }

  int32_t handle_ = -1;  // -1: no file is kept
  uint32_t position_ = 0;
  uint32_t size_ = 0;
  // The system's own position, when known: after a failed call it is not.
  uint32_t system_position_ = 0;
  bool system_known_ = false;
  // The bytes of the file from block_start_ on that the block holds; the
  // first block_kept_ of them are dropped.
  uint32_t block_start_ = 0;
  uint32_t block_kept_ = 0;
  uint32_t block_length_ = 0;
};
