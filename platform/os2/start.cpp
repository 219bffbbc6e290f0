// The program's entry. The system calls it with the module handle, a zero,
// the environment and the command line on the stack, as a cdecl function of
// four arguments; the program ends through DosExit and never returns here.
#include <stdint.h>

#include "platform/os2/start_up.h"
#include "platform/platform.h"

namespace os2 {

const char* Environment = nullptr;
const char* CommandLine = nullptr;

}  // namespace os2

extern "C" __attribute__((section(".text.os2_entry"), used)) uint32_t Os2Entry(
    uint32_t /*module*/, uint32_t /*reserved*/, const char* environment, const char* command_line) {
  os2::Environment = environment;
  os2::CommandLine = command_line;
  ProgramMain();
}
