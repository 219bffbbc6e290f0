// How the OS/2 build reports the error code of a failed system call: 110
// (open failed) as 2 (file not found), and codes above 88 as their
// negatives, so disk full shows as -112 and broken pipe as -109.
#pragma once

#include <stdint.h>

constexpr int32_t Os2ReportedError(int32_t code) {
  constexpr int32_t kOpenFailed = 110;
  constexpr int32_t kFileNotFound = 2;
  constexpr int32_t kHighestPlainCode = 88;
  if (code == kOpenFailed) return kFileNotFound;
  return code > kHighestPlainCode ? -code : code;
}
