// The preview's report of a run it has watched.
#pragma once

#include <stdint.h>

#include <string>

#include "preview/observed.h"

namespace preview {

// The preview's exit statuses.
enum Status : int {
  kRunWouldSucceed = 0,
  kConfigurationNotRead = 1,  // the run would take the built-in From text
  kPacketNotOpened = 2,       // the run would skip a packet
  kRunWouldFail = 3,          // the run would end with a status other than 0
  kUsageError = 64,
};

// An error number of the program's, with its meaning where it is one that
// opening a file meets.
std::string ErrorText(int32_t error);

// The preview's status for what it saw.
int StatusOf(const Observed& run);

// Writes the report on standard output and gives the preview's status.
int ShowReport(const Observed& run);

}  // namespace preview
