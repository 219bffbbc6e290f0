// One line to standard output, for the configuration's messages and dump.
#pragma once

#include "platform/platform.h"

// Writes `text` and a line end to standard output.
inline void WriteLine(const char* text) {
  checked::StdWrite(text);
  checked::StdLineEnd();
}
