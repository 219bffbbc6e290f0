// Files through DosOpen, DosRead, DosWrite, DosSetFilePtr and DosClose.
// Error codes are reported by the OS/2 flavour's rule.
#include "platform/flavour.h"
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

}  // namespace

namespace raw {

// An open mode that names no sharing lets others read and write.
int32_t Open(const char* name, uint8_t mode, int32_t& handle) {
  uint32_t os2_mode = mode;
  if ((os2_mode & os2::kSharingBits) == 0) os2_mode |= os2::kDenyNone;
  Name cut(name);
  uint32_t opened = 0;
  uint32_t action = 0;
  uint32_t code = DosOpen(cut.text, &opened, &action, 0, 0, os2::kOpenExisting, os2_mode, nullptr);
  if (code != 0) return Reported(code);
  handle = static_cast<int32_t>(opened);
  return 0;
}

int32_t Create(const char* name, int32_t& handle) {
  Name cut(name);
  uint32_t opened = 0;
  uint32_t action = 0;
  uint32_t code = DosOpen(cut.text, &opened, &action, 0, 0, os2::kCreateOrReplace,
                          os2::kReadWriteDenyNone, nullptr);
  if (code != 0) return Reported(code);
  handle = static_cast<int32_t>(opened);
  return 0;
}

int32_t Read(int32_t handle, void* buffer, uint32_t count, uint32_t& done) {
  done = 0;
  return Reported(DosRead(static_cast<uint32_t>(handle), buffer, count, &done));
}

int32_t Write(int32_t handle, const void* buffer, uint32_t count, uint32_t& done) {
  done = 0;
  return Reported(DosWrite(static_cast<uint32_t>(handle), buffer, count, &done));
}

// A position beyond 2 GB takes two moves.
int32_t Seek(int32_t handle, uint32_t position) {
  uint32_t reached = 0;
  if (position <= kLargestMove)
    return Move(handle, static_cast<int32_t>(position), os2::kFromStart, reached);
  if (int32_t error = Move(handle, static_cast<int32_t>(kLargestMove), os2::kFromStart, reached))
    return error;
  return Move(handle, static_cast<int32_t>(position - kLargestMove), os2::kFromCurrent, reached);
}

int32_t Position(int32_t handle, uint32_t& position) {
  return Move(handle, 0, os2::kFromCurrent, position);
}

// The size without a query of the file's information: to the end and back.
int32_t Size(int32_t handle, uint32_t& size) {
  uint32_t here = 0;
  if (int32_t error = Move(handle, 0, os2::kFromCurrent, here)) return error;
  if (int32_t error = Move(handle, 0, os2::kFromEnd, size)) return error;
  return Seek(handle, here);
}

int32_t Close(int32_t handle) {
  return Reported(DosClose(static_cast<uint32_t>(handle)));
}

}  // namespace raw
