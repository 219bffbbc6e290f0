// The preview's file operations: nothing that the run opens is opened for
// writing, nothing is created and nothing is written. A file the program
// would open for writing is opened for reading only, after the same test of
// write access that the program's open would meet, so that a packet the run
// would skip is skipped here too. A write is kept, as the change the run
// would make; the error report's file is never created, its text is kept.
// Reading leaves the files' access times alone where the system allows it.
// The POSIX port's own operations stay reachable under their real:: names.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/platform.h"
#include "platform/posix/error_numbers.h"
#include "platform/posix/path_mapping.h"
#include "platform/raw.h"
#include "preview/observed.h"
#include "preview/stream/wrapped.h"
#include "shared/run_state.h"

namespace {

constexpr uint8_t kAccessBits = 7;
constexpr uint8_t kReadAccess = 0;
constexpr uint8_t kHighestAccess = 2;  // read and write

// Reads through `handle` no longer mark the file as read; a file of another
// owner keeps the system's behaviour (the flag is refused for it).
void KeepAccessTime(int32_t handle) {
  int flags = fcntl(handle, F_GETFL);
  if (flags != -1) fcntl(handle, F_SETFL, flags | O_NOATIME);
}

// Whether a running process is the program stored in the file `file`: the
// system refuses to open such a file for writing ("text file busy"), and
// says so only to an open for writing. A process whose program file this
// user may not look at is not seen.
bool RunsAsAProgram(const struct stat& file) {
  DIR* processes = opendir("/proc");
  if (processes == nullptr) return false;
  bool running = false;
  while (dirent* entry = readdir(processes)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    std::string exe = std::string(entry->d_name) + "/exe";
    struct stat program;
    if (fstatat(dirfd(processes), exe.c_str(), &program, 0) == 0 && program.st_dev == file.st_dev &&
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

preview::Message* MessageAt(int32_t handle) {
  if (preview::Run.packets.empty()) return nullptr;
  preview::PacketWalk& packet = preview::Run.packets.back();
  if (packet.handle != handle || packet.messages.empty()) return nullptr;
  return &packet.messages.back();
}

}  // namespace

bool WrapDirectorySearchFinds(const String255& path) {
  // The first search comes from the configuration search, which runs once
  // the driver has chosen the base directory.
  if (!preview::Run.base_chosen) {
    preview::Run.base_chosen = true;
    preview::Run.home_var = ThisRun.HomeVar.Text();
    preview::Run.base = BaseDirectory().Text();
  }
  bool found = real::DirectorySearchFinds(path);
  preview::Run.lookups.push_back({path.Text(), found});
  return found;
}

int32_t WrapOpen(const char* name, uint8_t mode, int32_t& handle) {
  uint8_t access = mode & kAccessBits;
  // An access code the system refuses is refused before anything opens.
  if (access > kHighestAccess) return real::Open(name, mode, handle);
  HostPath host = MapName(name);
  bool for_writing = access != kReadAccess;
  // Packets are opened for reading and writing, and only once the
  // configuration is loaded.
  if (for_writing) preview::TakeDump();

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
    error = real::Open(name, static_cast<uint8_t>(mode & ~kAccessBits), opened);
  }
  if (error == 0) {
    KeepAccessTime(opened);
    if (for_writing) error = WriteAccessError(host.text, opened);
    if (error != 0) {
      raw::Close(opened);
      opened = -1;
    }
  }
  if (error == 0) handle = opened;

  if (for_writing) {
    preview::Run.packets.push_back({name, host.text, error, opened, {}});
  } else {
    preview::Run.config_opens.push_back({name, host.text, error});
  }
  return error;
}

// The error report is the only file the program creates: it goes to
// /dev/null, and its text is kept.
int32_t WrapCreate(const char* name, int32_t& handle) {
  int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (fd < 0) return SystemError(errno);
  preview::Run.report_created = true;
  preview::Run.report_path = name;
  preview::Run.report_text.clear();
  preview::Run.report_handle = fd;
  handle = fd;
  return 0;
}

int32_t WrapRead(int32_t handle, void* buffer, uint32_t count, uint32_t& done) {
  uint32_t position = 0;
  bool at_known_place = raw::Position(handle, position) == 0;
  int32_t error = real::Read(handle, buffer, count, done);
  if (!preview::Run.packets.empty() && preview::Run.packets.back().handle == handle && error == 0 &&
      done < count && at_known_place) {
    preview::PacketWalk& packet = preview::Run.packets.back();
    packet.read_came_short = true;
    packet.short_position = position;
    packet.short_asked = count;
    packet.short_found = done;
  }
  return error;
}

int32_t WrapWrite(int32_t handle, const void* buffer, uint32_t count, uint32_t& done) {
  const char* bytes = static_cast<const char*>(buffer);
  if (handle == preview::Run.report_handle) {
    preview::Run.report_text.append(bytes, count);
  } else if (preview::Message* message = MessageAt(handle)) {
    message->new_bytes.assign(bytes, count);
    message->written = true;
  }
  done = count;
  return 0;
}
