// Files: open, create, read and write at a position, size and close on
// file descriptors, with 32-bit positions as the program knows them, and
// the block that platform/common/byte_file.cpp reads ahead into. The
// operations that can change a file are reached through file_changes.cpp
// (files.h), which a preview replaces with its own. Every name goes through
// the path mapping first.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/error_numbers.h"
#include "platform/posix/files.h"
#include "platform/posix/path_mapping.h"
#include "platform/posix/start_up.h"
#include "platform/raw.h"

namespace {

constexpr uint8_t kAccessBits = 7;

int OpenRetrying(const char* path, int flags, mode_t permissions) {
  int fd;
  do {
    fd = open(path, flags | O_CLOEXEC | O_NOCTTY, permissions);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// A read or write on a descriptor that is open but not for that direction
// is refused as access denied, as DOS refuses it; other errors map as usual.
int32_t TransferError(int32_t handle, int error, Transfer transfer) {
  if (error == EBADF && fcntl(handle, F_GETFD) != -1) return kAccessDenied;
  return SystemError(error, transfer);
}

// The read-ahead block (raw::BlockCapacity): one buffer for the process,
// static, so that no start-up call and no allocation is needed, no failure
// to obtain it can arise, and the memory stays the same whatever the
// packets' sizes (its pages take memory once the first block is read into
// them).
constexpr uint32_t kBlockSize = 64 * 1024;
alignas(4096) char block_bytes[kBlockSize];
// True until the block's pages were asked for; initialised data, so that it
// shares a page the program touches anyway instead of taking one of its own.
bool block_pages_to_take = true;

// The block's pages, taken from the system in one call before the first
// block read: the read into pages not yet taken would take each of the
// sixteen with a page fault of its own, and a fault costs about ten times
// what a call does. When the call fails (a system without it), the read
// takes the pages one by one; the read itself, and so any fault of it, is
// the same either way.
void TakeBlockPages() {
  if (!block_pages_to_take) return;
  block_pages_to_take = false;
#ifdef MADV_POPULATE_WRITE
  madvise(block_bytes, kBlockSize, MADV_POPULATE_WRITE);
#endif
}

}  // namespace

void FilesStartUp() {
  signal(SIGXFSZ, SIG_IGN);
  // A standard descriptor that the process was started without is taken by
  // /dev/null, open for reading only. Otherwise the first file opened would
  // get its number and the output meant for it (the banner, the status lines,
  // the fatal-error line) would land in the configuration or a packet. Writes
  // to it fail, as they do on the closed descriptor.
  // Taken in order, each missing one is the lowest free number, which open
  // gives.
  // One poll tells which of the three are closed (POLLNVAL); should it fail,
  // each is asked on its own.
  struct pollfd standard[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  bool polled = poll(standard, 3, 0) >= 0;
  for (int fd = 0; fd <= 2; ++fd) {
    bool closed = polled ? (standard[fd].revents & POLLNVAL) != 0
                         : fcntl(fd, F_GETFD) == -1 && errno == EBADF;
    if (closed) OpenRetrying("/dev/null", O_RDONLY, 0);
  }
}

// Access in the low bits of the mode: 0 read, 1 write, 2 read and write.
// The sharing bits have no counterpart here and are ignored. A directory is
// no file: opening one is refused. So is anything but a regular file opened
// for reading alone (the configuration): a pipe would keep the open
// waiting for a writer, and a device such as /dev/zero would be read for
// ever. The open for reading does not wait (O_NONBLOCK), so that a pipe is
// seen for what it is.
int32_t OpenDescriptor(const char* name, uint8_t mode, int32_t& handle) {
  int flags = 0;
  bool reading_alone = false;
  switch (mode & kAccessBits) {
    case 0:
      flags = O_RDONLY | O_NONBLOCK;
      reading_alone = true;
      break;
    case 1:
      flags = O_WRONLY;
      break;
    case 2:
      flags = O_RDWR;
      break;
    default:
      return kInvalidAccessCode;
  }
  // A name that exists as written opens as written, without a look before
  // it; when that open fails, the name is mapped as for any file operation
  // and opened again, which gives what an open of the mapped name gives.
  HostPath path = HostName(name);
  int fd = OpenRetrying(path.text, flags, 0);
  if (fd < 0) {
    path = MatchEachComponent(path);
    fd = OpenRetrying(path.text, flags, 0);
  }
  if (fd < 0) return OpenError(errno, path.text);
  struct stat info;
  bool regular = false;
  if (fstat(fd, &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      close(fd);
      return kAccessDenied;
    }
    regular = S_ISREG(info.st_mode);
  }
  if (reading_alone) {
    if (!regular) {
      close(fd);
      return kAccessDenied;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  handle = fd;
  return 0;
}

int32_t CreatedFileRefusal(int32_t handle) {
  struct stat info;
  if (fstat(handle, &info) != 0) return SystemError(errno);
  if (!S_ISREG(info.st_mode) || info.st_nlink > 1) return kAccessDenied;
  return 0;
}

// The error report. A symbolic link at its name is not followed and a file
// with other names is not emptied, so that the report never overwrites
// another file: either is a report that cannot be created. Only once the
// file is known to be the report's own is it emptied.
int32_t CreateDescriptor(const char* name, int32_t& handle) {
  HostPath path = MapName(name);
  int fd = OpenRetrying(path.text, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0666);
  if (fd < 0) return errno == ELOOP ? kAccessDenied : OpenError(errno, path.text);
  int32_t error = CreatedFileRefusal(fd);
  if (error == 0) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (ftruncate(fd, 0) != 0) error = SystemError(errno);
  }
  if (error != 0) {
    close(fd);
    return error;
  }
  handle = fd;
  return 0;
}

namespace raw {

// `done` falls short of `count` only at the end of the file.
int32_t ReadAt(int32_t handle, uint32_t position, void* buffer, uint32_t count, uint32_t& done) {
  done = 0;
  while (done < count) {
    ssize_t n = pread(handle, static_cast<char*>(buffer) + done, count - done,
                      static_cast<off_t>(position) + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return TransferError(handle, errno, Transfer::kRead);
    if (n == 0) break;  // the end of the file
    done += static_cast<uint32_t>(n);
  }
  return 0;
}

// The size of a regular file; anything else whose position cannot move (a
// pipe, a terminal) is refused as a seek would refuse it.
int32_t Size(int32_t handle, uint32_t& size) {
  struct stat info;
  if (fstat(handle, &info) != 0) return SystemError(errno);
  if (!S_ISREG(info.st_mode) && lseek(handle, 0, SEEK_CUR) < 0) return SystemError(errno);
  if (static_cast<uint64_t>(info.st_size) > UINT32_MAX) return SystemError(EOVERFLOW);
  size = static_cast<uint32_t>(info.st_size);
  return 0;
}

// The descriptor is gone after close() whatever it reports; an interrupted
// close is no failure.
int32_t Close(int32_t handle) {
  if (close(handle) != 0 && errno != EINTR) return SystemError(errno);
  return 0;
}

uint32_t BlockCapacity() {
  return kBlockSize;
}

// One call, unless interrupted before any byte came.
int32_t ReadBlockAt(int32_t handle, uint32_t position, uint32_t count, uint32_t& done) {
  done = 0;
  TakeBlockPages();
  ssize_t n;
  do {
    n = pread(handle, block_bytes, count, static_cast<off_t>(position));
  } while (n < 0 && errno == EINTR);
  if (n < 0) return TransferError(handle, errno, Transfer::kRead);
  done = static_cast<uint32_t>(n);
  return 0;
}

void FromBlock(void* to, uint32_t offset, uint32_t count) {
  memcpy(to, block_bytes + offset, count);
}

const char* BlockInReach() {
  return block_bytes;
}

}  // namespace raw

// `done` counts the bytes from the buffer's start that the file now holds.
int32_t WriteDescriptorAt(int32_t handle, uint32_t position, const void* buffer, uint32_t count,
                          uint32_t& done) {
  done = 0;
  while (done < count) {
    ssize_t n = pwrite(handle, static_cast<const char*>(buffer) + done, count - done,
                       static_cast<off_t>(position) + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return TransferError(handle, errno, Transfer::kWrite);
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return 0;
}
