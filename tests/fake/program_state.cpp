#include "tests/fake/program_state.h"

#include "config/cfg_state.h"
#include "driver/expand.h"
#include "driver/program.h"
#include "driver/random.h"
#include "driver/status.h"
#include "driver/walker.h"
#include "report/crash_globals.h"
#include "report/crash_report.h"

namespace fake {
namespace {

void Release(char*& text) {
  OwnedRelease(text);
  text = nullptr;
}

void ResetConfiguration() {
  for (auto& text : RuleMatch) Release(text);
  for (auto& text : RuleFrom) Release(text);
  for (auto& text : Patterns) Release(text);
  if (!DefaultIsBuiltIn) Release(DefaultFrom);
  DefaultFrom = nullptr;
  Release(PadHeader);
  CfgName = "Quib.Cfg";
  DefaultIsBuiltIn = false;
  CommentChar = ';';
  WriteVidio = true;
  WriteStdout = true;
  RuleCount = 0;
  PatternCount = 0;
}

}  // namespace

void ResetAll(Flavour flavour) {
  ResetConfiguration();
  Reset(flavour);
  ProgramId = "unknown";
  LastProcess = "unknown";
  Details = "none";
  HomeVar = "HOME";
  PreviousExitHandler = nullptr;
  ReportFileName.Clear();
  ScreenRow = 2;
  RandomState = 0;
  for (char& ch : HeaderBuffer) ch = '\0';
  for (char& ch : ExpansionBuffer) ch = '\0';
}

}  // namespace fake
