// Process entry: prepares the platform, then runs the program's body, which
// ends the process itself.
#include "platform/platform.h"
#include "platform/posix/start_up.h"

int main(int argc, char** argv) {
  KeepArguments(argc, argv);
  FilesStartUp();
  StandardOutputStartUp();
  ProgramMain();
}
