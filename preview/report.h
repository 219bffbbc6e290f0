// The preview's report of a run it has watched: plain text for a terminal,
// or JSON for scripts.
#pragma once

#include <string>

#include "preview/observed.h"

namespace preview {

struct ReportForm {
  bool json = false;
  bool colour = false;  // plain text only: colours for a terminal
};

// How the report is written; main() sets it from the options.
extern ReportForm Form;

std::string TextReport(const Observed& run, bool colour);
std::string JsonReport(const Observed& run);

// Writes the report on standard output in the form asked for, and gives the
// preview's status (facts.h).
int ShowReport(const Observed& run);

}  // namespace preview
