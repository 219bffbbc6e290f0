// The wildcards of a directory search, for the ports that search themselves
// rather than asking DOS or OS/2 (the host programs, the in-memory platform).
// Freestanding.
#pragma once

#include "platform/ascii.h"

// Whether `name` matches `pattern` as a whole: '*' matches any run of
// characters, '?' any one; letters match in any ASCII case.
inline bool WildMatch(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*')
    return WildMatch(pattern + 1, name) || (*name != '\0' && WildMatch(pattern, name + 1));
  if (*name == '\0') return false;
  if (*pattern != '?' && AsciiUpper(*pattern) != AsciiUpper(*name)) return false;
  return WildMatch(pattern + 1, name + 1);
}
