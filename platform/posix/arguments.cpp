// Command-line arguments: the process's arguments after the program name,
// joined with one blank into the command line that the program splits
// again. Each flavour keeps at most its longest command tail of that line:
// quib as many characters as a DOS command tail holds, quib2 all of it.
#include <stdlib.h>
#include <string.h>

#include "platform/common/command_line.h"
#include "platform/platform.h"
#include "platform/posix/flavour.h"
#include "platform/posix/start_up.h"

namespace {

// quib2's whole line is bounded only by the system's limit on the size of a
// process's arguments. A line as long as a DOS command tail (every line of
// quib) is kept here; a longer one in memory from the C heap, taken once.
char short_line[kDosFlavour.longest_command_tail];
char* command_line = short_line;
size_t command_length = 0;

}  // namespace

void KeepArguments(int argc, char** argv) {
  size_t whole = 0;
  for (int i = 1; i < argc; ++i) whole += (i > 1 ? 1 : 0) + strlen(argv[i]);
  const size_t longest = kFlavour.longest_command_tail;
  size_t kept = longest != 0 && whole > longest ? longest : whole;
  if (command_line != short_line) free(command_line);
  command_line = short_line;
  if (kept > sizeof short_line) {
    command_line = static_cast<char*>(malloc(kept));
    // The process holds these arguments already; without memory for one copy
    // of them nothing can run.
    if (command_line == nullptr) abort();
  }
  size_t at = 0;
  for (int i = 1; i < argc && at < kept; ++i) {
    if (i > 1) command_line[at++] = ' ';
    size_t length = strlen(argv[i]);
    if (length > kept - at) length = kept - at;
    memcpy(command_line + at, argv[i], length);
    at += length;
  }
  command_length = kept;
}

uint16_t ArgCount() {
  return CountArguments(command_line, command_length);
}

String255 ArgText(uint16_t index) {
  return ArgumentAt(command_line, command_length, index);
}
