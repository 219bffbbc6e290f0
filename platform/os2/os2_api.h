// The OS/2 system entries the program calls, declared here (no OS/2
// headers needed). DOSCALLS entries are 32-bit with the system calling
// convention (arguments on the stack, the caller pops, the result in EAX),
// which is cdecl; the LX writer turns each call into an import fixup. The
// 16-bit VIOCALLS entries are reached through call16 (thunk.S).
#pragma once

#include <stdint.h>

namespace os2 {

#pragma pack(push, 1)
struct DateTime {
  uint8_t hours, minutes, seconds, hundredths, day, month;
  uint16_t year;
  int16_t timezone;
  uint8_t weekday;
};

struct FindBuffer {  // FILEFINDBUF3
  uint32_t next;
  uint16_t created_date, created_time, accessed_date, accessed_time, written_date, written_time;
  uint32_t size, allocated, attributes;
  uint8_t name_length;
  char name[256];
};

struct VioModeInfo {
  uint16_t length;
  uint8_t type, colours;
  uint16_t columns, rows, horizontal, vertical;
  uint8_t format, attributes;
  uint32_t buffer, buffer_length, full_length, partial_length, extended;
};
#pragma pack(pop)

struct ThreadInfo2 {
  uint32_t thread, priority, version;
  uint16_t must_complete, force;
};

struct ThreadInfo {
  void* exceptions;
  void* stack;
  void* stack_limit;
  ThreadInfo2* info2;
  uint32_t version, ordinal;
};

struct ProcessInfo;

// DosOpen: open flags and open modes.
constexpr uint32_t kOpenExisting = 0x0001;
constexpr uint32_t kCreateOrReplace = 0x0012;
constexpr uint32_t kDenyNone = 0x0040;
constexpr uint32_t kSharingBits = 0x0070;
constexpr uint32_t kReadWriteDenyNone = 0x0042;
// DosSetFilePtr: from the start, from the current position, from the end.
constexpr uint32_t kFromStart = 0, kFromCurrent = 1, kFromEnd = 2;
// DosQueryHType: the kind in the low byte.
constexpr uint32_t kHandleDevice = 1, kHandlePipe = 2;
// DosFindFirst: a new handle; files of every kind; FILEFINDBUF3.
constexpr uint32_t kNewFindHandle = 0xFFFFFFFF;
constexpr uint32_t kAnyEntry = 0x37;
constexpr uint32_t kStandardLevel = 1;
// DosQuerySysInfo: the millisecond counter.
constexpr uint32_t kMsCount = 14;
// DosAllocMem: committed, readable and writable.
constexpr uint32_t kCommittedReadWrite = 0x13;
// DosExit: the whole process.
constexpr uint32_t kExitProcess = 1;

}  // namespace os2

extern "C" {
uint32_t DosOpen(const char* name, uint32_t* handle, uint32_t* action, uint32_t size,
                 uint32_t attributes, uint32_t flags, uint32_t mode, void* extended);
uint32_t DosRead(uint32_t handle, void* buffer, uint32_t count, uint32_t* done);
uint32_t DosWrite(uint32_t handle, const void* buffer, uint32_t count, uint32_t* done);
uint32_t DosSetFilePtr(uint32_t handle, int32_t distance, uint32_t method, uint32_t* position);
uint32_t DosClose(uint32_t handle);
uint32_t DosFindFirst(const char* spec, uint32_t* handle, uint32_t attributes, void* buffer,
                      uint32_t length, uint32_t* count, uint32_t level);
uint32_t DosGetDateTime(os2::DateTime* now);
uint32_t DosQuerySysInfo(uint32_t first, uint32_t last, void* buffer, uint32_t length);
uint32_t DosQueryHType(uint32_t handle, uint32_t* type, uint32_t* attributes);
uint32_t DosAllocMem(void** block, uint32_t size, uint32_t flags);
uint32_t DosGetInfoBlocks(os2::ThreadInfo** thread, os2::ProcessInfo** process);
[[noreturn]] void DosExit(uint32_t action, uint32_t code);

// thunk.S: calls the 16:16 entry `target` with `count` 16-bit words of
// arguments, in the order a 16-bit caller pushes them (the first argument
// first); gives back AX.
uint32_t Call16(uint32_t target, const uint16_t* words, uint32_t count);
// The 16:16 addresses of the VIOCALLS entries, filled in by the loader.
extern const uint32_t VioGetModeEntry;
extern const uint32_t VioWrtCharStrAttEntry;
}
