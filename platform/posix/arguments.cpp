// Command-line arguments: the process's arguments after the program name,
// joined with one blank into the command line that the program splits
// again. quib keeps at most 127 characters of that line, as a DOS command
// tail holds no more.
#include <string>

#include "platform/common/command_line.h"
#include "platform/platform.h"
#include "platform/posix/flavour.h"
#include "platform/posix/start_up.h"

namespace {

constexpr size_t kLongestDosCommandTail = 127;

std::string command_line;

}  // namespace

void KeepArguments(int argc, char** argv) {
  command_line.clear();
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_line += ' ';
    command_line += argv[i];
  }
  if (!kOs2Flavour && command_line.size() > kLongestDosCommandTail)
    command_line.resize(kLongestDosCommandTail);
}

uint16_t ArgCount() {
  return CountArguments(command_line.data(), command_line.size());
}

String255 ArgText(uint16_t index) {
  return ArgumentAt(command_line.data(), command_line.size(), index);
}
