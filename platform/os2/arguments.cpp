// The command-line arguments, from the command line the system handed over
// at the start: the text after the program name's terminator.
#include "platform/common/command_line.h"
#include "platform/os2/start_up.h"
#include "platform/platform.h"

namespace {

const char* Arguments() {
  const char* at = os2::CommandLine;
  while (*at != '\0') ++at;
  return at + 1;
}

}  // namespace

uint16_t ArgCount() {
  const char* arguments = Arguments();
  return CountArguments(arguments, TextLength(arguments));
}

String255 ArgText(uint16_t index) {
  const char* arguments = Arguments();
  return ArgumentAt(arguments, TextLength(arguments), index);
}
