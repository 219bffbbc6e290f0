// The error numbers that the program sees for failed system calls: errno
// turned into the codes of the flavour's system (DOS codes for quib, OS/2
// codes for quib2), then reported by the flavour's rule.
#pragma once

#include <stdint.h>

#include "platform/flavour.h"

// What the failing call was doing; an I/O error is a read fault or a write
// fault depending on it.
enum class Transfer { kNone, kRead, kWrite };

// The number to report for `error` (an errno value). 0 means the failure is
// no error of its own but a short transfer: a DOS disk that is full takes
// fewer bytes than asked, which the caller reports as a failed write.
int32_t SystemError(int error, Transfer transfer = Transfer::kNone);

// The number to report for a failed open or create of `path` (as mapped): a
// missing file is "file not found" when its directory exists and "path not
// found" when it does not.
int32_t OpenError(int error, const char* path);

// Error numbers that the file code reports without an errno; the others
// (kAccessDenied) are in platform/flavour.h.
constexpr int32_t kInvalidAccessCode = 12;
