// The POSIX port's end of the process with its fatal-error line and its end
// under other names: the preview's own (run_end.cpp) note how the run ends
// and show the report before the POSIX end ends the process.
#define FatalLine PosixFatalLine
#define EndProcess PosixEndProcess
#include "platform/posix/process_end.cpp"
