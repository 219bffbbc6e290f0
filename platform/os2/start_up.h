// What the system hands the program at its start, kept for the platform's
// operations: the environment block ("NAME=value" entries, each
// zero-terminated, ended by an empty one) and the command line (the program
// name, a zero, the arguments, a zero), right after the program's full path.
#pragma once

namespace os2 {

extern const char* Environment;
extern const char* CommandLine;

}  // namespace os2
