// The preview's operations that would change a file, in place of the
// port's (platform/posix/file_changes.cpp): nothing the run opens is opened
// for writing, nothing is created and nothing is written. A file the
// program would open for writing is opened for reading only, after the same
// test of write access that the program's open would meet, so that a packet
// the run would skip is skipped here too. The error report's file is never
// created: its text goes into the report. Reading leaves the files' access
// times alone where the system allows it.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/error_numbers.h"
#include "platform/posix/files.h"
#include "platform/posix/path_mapping.h"
#include "platform/raw.h"
#include "preview/report.h"

namespace {

constexpr uint8_t kAccessBits = 7;
constexpr uint8_t kReadAccess = 0;
constexpr uint8_t kHighestAccess = 2;  // read and write

// The error report's handle: /dev/null, so that its close is a close like
// any other. -1 while there is none.
int32_t report_handle = -1;

// Reads through `handle` no longer mark the file as read; a file of another
// owner keeps the system's behaviour (the flag is refused for it), and so
// does a system without the flag (it is Linux's).
void KeepAccessTime(int32_t handle) {
#ifdef O_NOATIME
  int flags = fcntl(handle, F_GETFL);
  if (flags != -1) fcntl(handle, F_SETFL, flags | O_NOATIME);
#else
  (void)handle;
#endif
}

// Whether a running process is the program stored in the file `file`: the
// system refuses to open such a file for writing ("text file busy"), and
// says so only to an open for writing. The processes are Linux's /proc; a
// process whose program file this user may not look at is not seen, nor
// any on a system without /proc.
bool RunsAsAProgram(const struct stat& file) {
  DIR* processes = opendir("/proc");
  if (processes == nullptr) return false;
  bool running = false;
  char exe[64];
  while (dirent* entry = readdir(processes)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    size_t n = 0;
    for (const char* ch = entry->d_name; *ch != '\0' && n + 5 < sizeof exe; ++ch) exe[n++] = *ch;
    for (const char* ch = "/exe"; *ch != '\0'; ++ch) exe[n++] = *ch;
    exe[n] = '\0';
    struct stat program;
    if (fstatat(dirfd(processes), exe, &program, 0) == 0 && program.st_dev == file.st_dev &&
        program.st_ino == file.st_ino) {
      running = true;
      break;
    }
  }
  closedir(processes);
  return running;
}

// The error the program's open for writing would meet on a file that opens
// for reading: no write permission, a read-only file system, a file that
// is a running program.
int32_t WriteAccessError(const char* host_path, int32_t handle) {
  if (faccessat(AT_FDCWD, host_path, W_OK, AT_EACCESS) != 0) return OpenError(errno, host_path);
  struct stat info;
  if (fstat(handle, &info) == 0 && S_ISREG(info.st_mode) && RunsAsAProgram(info)) {
    return OpenError(ETXTBSY, host_path);
  }
  return 0;
}

// The error the program's create of `name` would meet; 0 when it would
// succeed.
int32_t CreateError(const char* name) {
  HostPath host = MapName(name);
  struct stat info;
  if (lstat(host.text, &info) == 0) {
    int fd = open(host.text, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ELOOP ? kAccessDenied : OpenError(errno, host.text);
    int32_t error = CreatedFileRefusal(fd);
    close(fd);
    return error;
  }
  if (errno != ENOENT) return OpenError(errno, host.text);
  char folder[sizeof host.text];
  size_t end = host.length;
  while (end > 0 && host.text[end - 1] != '/') --end;
  for (size_t i = 0; i < end; ++i) folder[i] = host.text[i];
  folder[end] = '\0';
  if (end == 0) {
    folder[0] = '.';
    folder[1] = '\0';
  }
  struct stat folder_info;
  if (stat(folder, &folder_info) != 0) return OpenError(ENOENT, host.text);
  if (faccessat(AT_FDCWD, folder, W_OK | X_OK, AT_EACCESS) != 0) return OpenError(errno, host.text);
  return 0;
}

}  // namespace

namespace raw {

int32_t Open(const char* name, uint8_t mode, int32_t& handle) {
  uint8_t access = mode & kAccessBits;
  // An access code the system refuses is refused before anything opens.
  if (access > kHighestAccess || access == kReadAccess) {
    int32_t error = OpenDescriptor(name, mode, handle);
    if (error == 0) KeepAccessTime(handle);
    return error;
  }
  HostPath host = MapName(name);
  int32_t opened = -1;
  int32_t error = 0;
  struct stat info;
  if (stat(host.text, &info) == 0 && S_ISFIFO(info.st_mode)) {
    // A pipe opened for reading alone waits for a writer, where the
    // program's open for reading and writing goes on at once: it goes on
    // here too, without waiting.
    opened = open(host.text, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (opened < 0) error = OpenError(errno, host.text);
  } else {
    error = OpenDescriptor(name, static_cast<uint8_t>(mode & ~kAccessBits), opened);
  }
  if (error == 0) {
    KeepAccessTime(opened);
    error = WriteAccessError(host.text, opened);
    if (error != 0) Close(opened);
  }
  if (error == 0) handle = opened;
  return error;
}

// The error report is the only file the program creates. Its create fails
// where the program's would (platform/posix/files.cpp): the error of an
// open for writing of a file that is there (which changes nothing of it)
// and its refusal of a link or of a file with other names, or the
// directory's write access for one that is not there.
int32_t Create(const char* name, int32_t& handle) {
  if (int32_t error = CreateError(name); error != 0) return error;
  int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (fd < 0) return SystemError(errno);
  report_handle = fd;
  handle = fd;
  preview::ErrorReportCreated(name);
  return 0;
}

// A packet's write changes nothing: the report has told the message's
// change from what the logic decided. The error report's lines go into the
// report.
int32_t WriteAt(int32_t handle, uint32_t, const void* buffer, uint32_t count, uint32_t& done) {
  if (handle == report_handle)
    preview::Relay(preview::Channel::kReport, static_cast<const char*>(buffer), count);
  done = count;
  return 0;
}

}  // namespace raw
