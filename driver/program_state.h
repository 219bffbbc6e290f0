// Puts the state of every module of the logic back to its start, as it is
// before ProgramMain, giving back the configuration's owned texts first: for
// an environment that runs the program more than once in one process (the
// unit tests, the fuzz targets, the micro benchmarks).
#pragma once

void ResetProgramState();
