/*
 * Answers whether a path exists by passing it to the platform's directory search and returning
 * that result as it is.
 */
#include "config/path_helpers.h"

#include "platform/platform.h"

// Placeholder bodies; the configuration reader replaces them.
bool FileExists(const String255& path) { return DirectorySearchFinds(path); }
String255 RemoveBackslash(const String255& path) { return path; }
String255 JustFileName(const String255& path) { return path; }
String255 ChangeExt(const String255& name, const char*) { return name; }
