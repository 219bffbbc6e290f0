#include "report/crash_report.h"

ExitHandler PreviousExitHandler = nullptr;
ShortString<120> ReportFileName;

// Placeholder until the error report is built: keeps the chain intact.
void InstallCrashHandler() {
  PreviousExitHandler = ExitHandlerSlot;
  ExitHandlerSlot = CrashHandler;
}

void CrashHandler() { ExitHandlerSlot = PreviousExitHandler; }
