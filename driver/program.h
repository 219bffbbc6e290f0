// The program's body: one straight run from start to exit.
#pragma once

#include "platform/short_string.h"

// NAME of the environment variable that gives the base directory: "LOGDIR"
// or "HOME".
extern ShortString<8> HomeVar;

// `path` with one backslash appended unless it already ends with one.
String255 AddBackslash(const String255& path);

// Runs the program and ends it; never returns.
[[noreturn]] void ProgramMain();
