#include "report/crash_report.h"

#include "config/path_helpers.h"
#include "report/crash_globals.h"
#include "report/formatters.h"

ExitHandler PreviousExitHandler = nullptr;
ShortString<120> ReportFileName;

namespace {

// "Tuesday, March 14th, 2023, 3:07 pm"
String255 DateLineValue() {
  String255 text = WeekdayNames[GetWeekday()];
  text.Append(", ");
  text.Append(MonthNames[GetMonth()]);
  text.Append(' ');
  text.Append(OrdinalText(GetDay()));
  text.Append(", ");
  text.Append(NumberText(GetYear()));
  text.Append(", ");
  text.Append(NumberText(GetHour12()));
  text.Append(':');
  text.Append(ZeroPadText(GetMinute(), 2));
  text.Append(' ');
  text.Append(MeridiemNames[IsPm() ? 1 : 0]);
  return text;
}

// One report line: the label (with its two blanks) and the value.
template <unsigned Capacity>
void WriteReportLine(TextFile& report, const char* label, const ShortString<Capacity>& value) {
  checked::TextWrite(report, label);
  checked::TextWrite(report, value.Text(), value.Length());
  checked::TextLineEnd(report);
}

void WriteReport(TextFile& report) {
  WriteReportLine(report, "Date:  ", DateLineValue());
  WriteReportLine(report, "Running:  ", ProgramPath());
  WriteReportLine(report, "Program ID:  ", ProgramId);
  String255 code = NumberText(ExitCode);
  code.Append(" at ");
  code.Append(HexLong(ErrorAddress));
  WriteReportLine(report, "Error Code:  ", code);
  WriteReportLine(report, "Last Process:  ", LastProcess);
  WriteReportLine(report, "Details:  ", Details);
  WriteReportLine(report, "Email:  ", ContactText);
}

}  // namespace

void InstallCrashHandler() {
  PreviousExitHandler = ExitHandlerSlot;
  ExitHandlerSlot = CrashHandler;
}

// Every write here is checked: a failure starts termination again with the
// new error while the slot is empty, so this handler never runs twice and the
// previous handler is not put back.
void CrashHandler() {
  if (ErrorAddress != 0) {
    checked::StdWrite("Oops, a fatal error has occurred running ");
    checked::StdWrite(ProgramPath());
    checked::StdLineEnd();

    ReportFileName = ChangeExt(ProgramPath(), "ERR");
    TextFile report;
    tested::TextCreate(report, ReportFileName);
    if (TakeError() != 0) {
      checked::StdWrite("Could not write Error Infomation to ");
      checked::StdWrite(ReportFileName);
      checked::StdWrite("!");
      checked::StdLineEnd();
    } else {
      checked::StdWrite("Writing Error Infomation to ");
      checked::StdWrite(ReportFileName);
      checked::StdWrite("... ");
      WriteReport(report);
      checked::TextClose(report);
      checked::StdWrite("done.");
      checked::StdLineEnd();
    }
  }
  ExitHandlerSlot = PreviousExitHandler;
}
