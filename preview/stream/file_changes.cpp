// The streamed preview's operations that would change a file, in place of
// the port's (platform/freestanding/file_changes.cpp): nothing the run
// opens is opened for writing, nothing is created and nothing is written.
// - A file the program opens for writing (a packet) is opened for reading
//   only, after the test of write access that the system allows short of
//   opening it for writing (system.h), so that a packet the run would skip
//   is skipped here too.
// - A write to a packet changes nothing: the message's change has been told
//   by the logic before the walker writes it back.
// - The error report is never created: its text goes into the report, and
//   a create that would fail, on a read-only file or a directory, fails.
#include "platform/flavour.h"
#include "platform/freestanding/port_calls.h"
#include "platform/raw.h"
#include "preview/report.h"
#include "preview/stream/system.h"

namespace {

constexpr uint8_t kAccessBits = 7;
constexpr uint8_t kReadAccess = 0;
constexpr uint8_t kHighestAccess = 2;  // read and write

// The handle of the error report that is never created: one the systems
// never give.
constexpr int32_t kReportHandle = 0x7FFE;

}  // namespace

namespace raw {

int32_t Open(const char* name, uint8_t mode, int32_t& handle) {
  uint8_t access = mode & kAccessBits;
  // An access code the system refuses is refused as the program's would be.
  if (access > kHighestAccess || access == kReadAccess) return port::OpenFile(name, mode, handle);
  int32_t opened = 0;
  int32_t error = port::OpenFile(name, static_cast<uint8_t>(mode & ~kAccessBits), opened);
  if (error == 0) {
    // The file opened: it is there, whatever its directory entry says.
    error = stream::WriteAccessError(name);
    if (error == kFileNotFound) error = 0;
    if (error != 0) port::CloseFile(opened);
  }
  if (error == 0) handle = opened;
  return error;
}

// The error report is the only file the program creates.
int32_t Create(const char* name, int32_t& handle) {
  int32_t error = stream::WriteAccessError(name);
  if (error != 0 && error != kFileNotFound) return error;
  preview::ErrorReportCreated(name);
  handle = kReportHandle;
  return 0;
}

int32_t WriteAt(int32_t handle, uint32_t, const void* buffer, uint32_t count, uint32_t& done) {
  if (handle == kReportHandle)
    preview::Relay(preview::Channel::kReport, static_cast<const char*>(buffer), count);
  done = count;
  return 0;
}

int32_t Close(int32_t handle) {
  if (handle == kReportHandle) return 0;
  return port::CloseFile(handle);
}

}  // namespace raw
