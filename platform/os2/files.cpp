// Files through DosOpen, DosRead, DosWrite, DosSetFilePtr and DosClose,
// with the file pointer moved only where it does not stand
// (platform/freestanding/system_position.h); the read-ahead block in the
// program's data. Error codes are reported by the OS/2 flavour's rule.
#include "platform/flavour.h"
#include "platform/freestanding/port_calls.h"
#include "platform/freestanding/system_position.h"
#include "platform/os2/os2_api.h"
#include "platform/raw.h"

namespace {

// DosSetFilePtr moves by a signed distance.
constexpr uint32_t kLargestMove = 0x7FFFFFFF;

struct Name {
  explicit Name(const char* name) {
    uint32_t n = 0;
    for (; n < kOs2Flavour.longest_file_name && name[n] != '\0'; ++n) text[n] = name[n];
    text[n] = '\0';
  }
  char text[kOs2Flavour.longest_file_name + 1];
};

int32_t Reported(uint32_t code) {
  return code == 0 ? 0 : ReportedError(kOs2Flavour.error_rule, static_cast<int32_t>(code));
}

int32_t Move(int32_t handle, int32_t distance, uint32_t method, uint32_t& position) {
  return Reported(DosSetFilePtr(static_cast<uint32_t>(handle), distance, method, &position));
}

// A position beyond 2 GB takes two moves.
int32_t SystemSeek(int32_t handle, uint32_t position) {
  uint32_t reached = 0;
  if (position <= kLargestMove)
    return Move(handle, static_cast<int32_t>(position), os2::kFromStart, reached);
  if (int32_t error = Move(handle, static_cast<int32_t>(kLargestMove), os2::kFromStart, reached))
    return error;
  return Move(handle, static_cast<int32_t>(position - kLargestMove), os2::kFromCurrent, reached);
}

// The read-ahead block: 64 KB of the program's zero-filled data, which the
// loader maps with the rest of it, rather than memory from DosAllocMem:
// no call, no failure to handle, and the data object's tile has the room.
// The pages are committed as the first block read touches them.
constexpr uint32_t kBlockSize = 0x10000;
char block[kBlockSize];

// The DOSCALLS entries as SystemPosition needs them.
struct Os2Files {
  static int32_t Read(int32_t handle, void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    return Reported(DosRead(static_cast<uint32_t>(handle), buffer, count, &done));
  }

  static int32_t Write(int32_t handle, const void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    return Reported(DosWrite(static_cast<uint32_t>(handle), buffer, count, &done));
  }

  static int32_t ReadBlock(int32_t handle, uint32_t count, uint32_t& done) {
    return Read(handle, block, count, done);
  }

  static int32_t Seek(int32_t handle, uint32_t position) { return SystemSeek(handle, position); }

  static int32_t End(int32_t handle, uint32_t& size) {
    return Move(handle, 0, os2::kFromEnd, size);
  }
};

constinit SystemPosition<Os2Files> files;

}  // namespace

namespace port {

// An open mode that names no sharing lets others read and write.
int32_t OpenFile(const char* name, uint8_t mode, int32_t& handle) {
  uint32_t os2_mode = mode;
  if ((os2_mode & os2::kSharingBits) == 0) os2_mode |= os2::kDenyNone;
  Name cut(name);
  uint32_t opened = 0;
  uint32_t action = 0;
  uint32_t code = DosOpen(cut.text, &opened, &action, 0, 0, os2::kOpenExisting, os2_mode, nullptr);
  if (code != 0) return Reported(code);
  handle = static_cast<int32_t>(opened);
  files.Opened(handle);
  return 0;
}

int32_t CreateFile(const char* name, int32_t& handle) {
  Name cut(name);
  uint32_t opened = 0;
  uint32_t action = 0;
  uint32_t code = DosOpen(cut.text, &opened, &action, 0, 0, os2::kCreateOrReplace,
                          os2::kReadWriteDenyNone, nullptr);
  if (code != 0) return Reported(code);
  handle = static_cast<int32_t>(opened);
  files.Opened(handle);
  return 0;
}

int32_t WriteFileAt(int32_t handle, uint32_t position, const void* buffer, uint32_t count,
                    uint32_t& done) {
  return files.WriteAt(handle, position, buffer, count, done);
}

int32_t CloseFile(int32_t handle) {
  files.Closing(handle);
  return Reported(DosClose(static_cast<uint32_t>(handle)));
}

}  // namespace port

namespace raw {

int32_t ReadAt(int32_t handle, uint32_t position, void* buffer, uint32_t count, uint32_t& done) {
  return files.ReadAt(handle, position, buffer, count, done);
}

// The size without a query of the file's information: a move to the end.
int32_t Size(int32_t handle, uint32_t& size) {
  return files.Size(handle, size);
}

uint32_t BlockCapacity() {
  return kBlockSize;
}

int32_t ReadBlockAt(int32_t handle, uint32_t position, uint32_t count, uint32_t& done) {
  return files.ReadBlockAt(handle, position, count, done);
}

void FromBlock(void* to, uint32_t offset, uint32_t count) {
  __builtin_memcpy(to, block + offset, count);
}

// Not offered for the compare of a write with the file's bytes: under the
// emulator, the compare costs more than the bytes it leaves out
// (doc/performance.md), and a message is written whole.
const char* BlockInReach() {
  return nullptr;
}

}  // namespace raw
