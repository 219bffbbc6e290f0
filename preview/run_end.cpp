// The end of the run: its fatal-error line is kept with what it prints, and
// instead of ending the process the run's end shows the preview's report,
// whose status the process then ends with.
#include "platform/common/fatal_line.h"
#include "platform/posix/flavour.h"
#include "platform/raw.h"
#include "preview/observed.h"
#include "preview/report.h"
#include "preview/stream/wrapped.h"

namespace {

// The program has one thread, the process's first: OS/2 numbers it 1.
constexpr uint32_t kOnlyThread = 1;

}  // namespace

// The program's calls reach these through the link's --wrap
// (preview/stream/wrapped.h); the POSIX end stays reachable as
// real::EndProcess.

// The line as the flavour writes it: quib's on standard output, quib2's on
// standard error. The address is the preview's, not the program's.
void WrapFatalLine(int32_t code, uint32_t address) {
  preview::Run.fatal = true;
  if (kFlavour.fatal_line == FatalLineForm::kOs2) {
    preview::Run.error_output += Os2FatalLine(code, address, kOnlyThread).Text();
  } else {
    preview::Run.output += DosFatalLine(code, address).Text();
  }
}

void WrapEndProcess(int32_t code) {
  preview::Run.exit_code = code;
  real::EndProcess(preview::ShowReport(preview::Run));
}
