// The exit handler that writes the error report after a fatal run-time
// error, beside the executable.
#pragma once

#include "platform/platform.h"
#include "platform/short_string.h"

struct ReportState {
  // The handler that held the exit-handler slot before ours.
  ExitHandler PreviousExitHandler = nullptr;
  // Path of the error report: the program path with the extension ERR.
  ShortString<120> ReportFileName;
};

// The report's state; its default values are the state at the start.
extern ReportState Report;

// Puts CrashHandler into the exit-handler slot, keeping what was there.
void InstallCrashHandler();

// Called by the exit chain at the end of the program.
void CrashHandler();
