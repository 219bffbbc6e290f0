// The streamed preview's port: the program's own port (platform/dos/ or
// platform/os2/, the very objects of QUIB.EXE or QUIB2.EXE) with the
// operations that could change a file or reach the screen taken over
// through the linker's --wrap (wrapped.h), reporting as the run goes
// (report.h). The program's logic runs unchanged, with the command line the
// system hands over, so the debug switch works as in the real run.
//
// What it does instead of the program's operations:
// - a file the program opens for writing (a packet) is opened for reading
//   only, after the test of write access the system allows short of opening
//   it for writing (system.h), so that a packet the run would skip is
//   skipped here too;
// - a write to a packet changes nothing: the message's change is reported
//   by the walker's observer, which sees both the file's bytes and those the
//   write would put there;
// - the error report is never created: its text is shown (a create that
//   would fail, on a read-only file or a directory, fails);
// - the screen shows nothing (the status lines go to standard output as
//   well), and what the program prints is shown, line by line, as it comes;
// - the program path names the program beside the preview, so that the run
//   looks for that program's configuration file and error report;
// - the end shows the summary and the exit status the run would have, and
//   ends the preview with its own status (report.h, Finish).
#include "driver/driver_state.h"
#include "platform/common/fatal_line.h"
#include "platform/platform.h"
#include "platform/raw.h"
#include "preview/stream/report.h"
#include "preview/stream/system.h"
#include "preview/stream/wrapped.h"

namespace {

constexpr uint8_t kAccessBits = 7;
constexpr uint8_t kReadAccess = 0;
constexpr uint8_t kHighestAccess = 2;  // read and write

// The handle of the error report that is never created: one the systems
// never give.
constexpr int32_t kReportHandle = 0x7FFE;

// The program has one thread, the process's first: OS/2 numbers it 1.
constexpr uint32_t kOnlyThread = 1;

}  // namespace

// The entry's call of the program: the observer first, and the heading.
void WrapProgramMain() {
  Driver.Observer = stream::ObserveMessage;
  stream::Start();
  real::ProgramMain();
}

// The preview's own place with the program's file name.
String255 WrapProgramPath() {
  String255 own = real::ProgramPath();
  uint8_t keep = own.Length();
  while (keep > 0 && own.Text()[keep - 1] != '\\' && own.Text()[keep - 1] != ':') --keep;
  String255 path;
  path.Assign(own.Text(), keep);
  path.Append(stream::ProgramFile());
  return path;
}

bool WrapDirectorySearchFinds(const String255& path) {
  bool found = real::DirectorySearchFinds(path);
  stream::Lookup(path, found);
  return found;
}

int32_t WrapOpen(const char* name, uint8_t mode, int32_t& handle) {
  uint8_t access = mode & kAccessBits;
  // An access code the system refuses is refused as the program's would be.
  if (access > kHighestAccess) return real::Open(name, mode, handle);
  if (access == kReadAccess) {
    int32_t error = real::Open(name, mode, handle);
    stream::ConfigOpened(name, error);
    return error;
  }
  int32_t opened = 0;
  int32_t error = real::Open(name, static_cast<uint8_t>(mode & ~kAccessBits), opened);
  if (error == 0) {
    // The file opened: it is there, whatever its directory entry says.
    error = stream::WriteAccessError(name);
    if (error == kFileNotFound) error = 0;
    if (error != 0) real::Close(opened);
  }
  if (error == 0) handle = opened;
  stream::PacketOpened(name, error, opened);
  return error;
}

// The error report's create fails where the program's would: on a
// read-only file or a directory of its name.
int32_t WrapCreate(const char* name, int32_t& handle) {
  int32_t error = stream::WriteAccessError(name);
  if (error != 0 && error != kFileNotFound) return error;
  stream::ReportCreated(name);
  handle = kReportHandle;
  return 0;
}

int32_t WrapRead(int32_t handle, void* buffer, uint32_t count, uint32_t& done) {
  uint32_t position = 0;
  bool packet = stream::IsPacket(handle) && raw::Position(handle, position) == 0;
  int32_t error = real::Read(handle, buffer, count, done);
  if (packet && error == 0 && done < count) stream::ReadCameShort(position, count, done);
  return error;
}

// Nothing is written: the report's text is shown, and a packet's change has
// been reported by the observer, just before the walker writes it back.
int32_t WrapWrite(int32_t handle, const void* buffer, uint32_t count, uint32_t& done) {
  if (handle == kReportHandle)
    stream::Relay(stream::Channel::kReport, static_cast<const char*>(buffer), count);
  done = count;
  return 0;
}

int32_t WrapClose(int32_t handle) {
  if (handle == kReportHandle) return 0;
  stream::PacketClosed(handle);
  return real::Close(handle);
}

// Every write of the program's is passed on at once, so that it is shown
// where it belongs between the preview's lines.
bool WrapStdOutImmediate() {
  return true;
}

bool WrapStdOutWrite(const char* bytes, uint32_t count) {
  stream::Relay(stream::OutputChannel(), bytes, count);
  return true;
}

// The line as the program writes it; the address is the preview's.
void WrapFatalLine(int32_t code, uint32_t address) {
  stream::NoteFatal();
  if (stream::Flavour().fatal_line == FatalLineForm::kOs2) {
    String255 line = Os2FatalLine(code, address, kOnlyThread);
    stream::Relay(stream::Channel::kErrorOutput, line.Text(), line.Length());
  } else {
    String255 line = DosFatalLine(code, address);
    stream::Relay(stream::Channel::kOutput, line.Text(), line.Length());
  }
}

void WrapEndProcess(int32_t code) {
  real::EndProcess(stream::Finish(code));
}

void WrapScreenStartUp() {}

void WrapScreenWrite(uint16_t, uint16_t, const String255&, uint8_t) {}

// The rows decide only where on the screen a status line would go.
uint16_t WrapScreenRows() {
  return stream::Flavour().fixed_screen_rows;
}
