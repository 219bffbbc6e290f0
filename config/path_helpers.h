// Small path helpers on DOS-style paths.
#pragma once

#include "platform/short_string.h"

// True when a directory search finds the path (without a trailing backslash).
bool FileExists(const String255& path);

// The path without its last character when that is a backslash.
String255 RemoveBackslash(const String255& path);

// The characters after the last ':', '\' or '/'.
String255 JustFileName(const String255& path);

// The name with its extension (a first '.' followed by at most three
// characters) replaced by '.' and `ext`.
String255 ChangeExt(const String255& name, const char* ext);
