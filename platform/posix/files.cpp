// Files: open, create, read, write, seek, position, size and close on file
// descriptors, with 32-bit positions as the program knows them. Every name
// goes through the path mapping first.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdint.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/error_numbers.h"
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

// Where each open regular file stands, kept up to date by the reads, writes
// and seeks: the walker asks for the position at every record, and asking
// the system costs a call each time. Other kinds of file, descriptors beyond
// the table and any file after a failed transfer or seek are asked again.
constexpr int kTrackedDescriptors = 64;
struct TrackedPosition {
  bool known;
  uint64_t position;
};
TrackedPosition tracked[kTrackedDescriptors];

void Track(int32_t handle, uint64_t position) {
  if (handle >= 0 && handle < kTrackedDescriptors) tracked[handle] = {true, position};
}

void Forget(int32_t handle) {
  if (handle >= 0 && handle < kTrackedDescriptors) tracked[handle].known = false;
}

void Advance(int32_t handle, uint32_t count) {
  if (handle >= 0 && handle < kTrackedDescriptors) tracked[handle].position += count;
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
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) OpenRetrying("/dev/null", O_RDONLY, 0);
  }
}

namespace raw {

// Access in the low bits of the mode: 0 read, 1 write, 2 read and write.
// The sharing bits have no counterpart here and are ignored. A directory is
// no file: opening one is refused.
int32_t Open(const char* name, uint8_t mode, int32_t& handle) {
  int flags = 0;
  switch (mode & kAccessBits) {
    case 0:
      flags = O_RDONLY;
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
  std::string path = MapName(name);
  int fd = OpenRetrying(path.c_str(), flags, 0);
  if (fd < 0) return OpenError(errno, path);
  struct stat info;
  bool regular = false;
  if (fstat(fd, &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      close(fd);
      return kAccessDenied;
    }
    regular = S_ISREG(info.st_mode);
  }
  handle = fd;
  if (regular) {
    Track(fd, 0);
  } else {
    Forget(fd);
  }
  return 0;
}

int32_t Create(const char* name, int32_t& handle) {
  std::string path = MapName(name);
  int fd = OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return OpenError(errno, path);
  Forget(fd);
  handle = fd;
  return 0;
}

int32_t Read(int32_t handle, void* buffer, uint32_t count, uint32_t& done) {
  done = 0;
  while (done < count) {
    ssize_t n = read(handle, static_cast<char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Forget(handle);
      return TransferError(handle, errno, Transfer::kRead);
    }
    if (n == 0) break;  // end of the file
    done += static_cast<uint32_t>(n);
  }
  Advance(handle, done);
  return 0;
}

int32_t Write(int32_t handle, const void* buffer, uint32_t count, uint32_t& done) {
  done = 0;
  while (done < count) {
    ssize_t n = write(handle, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Forget(handle);
      return TransferError(handle, errno, Transfer::kWrite);
    }
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  Advance(handle, done);
  return 0;
}

int32_t Seek(int32_t handle, uint32_t position) {
  if (lseek(handle, static_cast<off_t>(position), SEEK_SET) < 0) {
    Forget(handle);
    return SystemError(errno);
  }
  if (handle >= 0 && handle < kTrackedDescriptors && tracked[handle].known)
    tracked[handle].position = position;
  return 0;
}

int32_t Position(int32_t handle, uint32_t& position) {
  if (handle >= 0 && handle < kTrackedDescriptors && tracked[handle].known) {
    if (tracked[handle].position > UINT32_MAX) return SystemError(EOVERFLOW);
    position = static_cast<uint32_t>(tracked[handle].position);
    return 0;
  }
  off_t at = lseek(handle, 0, SEEK_CUR);
  if (at < 0) return SystemError(errno);
  if (static_cast<uint64_t>(at) > UINT32_MAX) return SystemError(EOVERFLOW);
  position = static_cast<uint32_t>(at);
  return 0;
}

int32_t Size(int32_t handle, uint32_t& size) {
  struct stat info;
  if (fstat(handle, &info) != 0) return SystemError(errno);
  if (static_cast<uint64_t>(info.st_size) > UINT32_MAX) return SystemError(EOVERFLOW);
  size = static_cast<uint32_t>(info.st_size);
  return 0;
}

// The descriptor is gone after close() whatever it reports; an interrupted
// close is no failure.
int32_t Close(int32_t handle) {
  Forget(handle);
  if (close(handle) != 0 && errno != EINTR) return SystemError(errno);
  return 0;
}

}  // namespace raw
