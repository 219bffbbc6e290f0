// From the DOS-style names that the program builds ("<base>\replies\NEWS.MSG")
// to the names of this system, so the programs work directly on a directory
// tree that a DOS program wrote.
#pragma once

#include <string>

// `name` cut to the flavour's longest file name, with every backslash
// turned into a slash.
std::string HostName(const char* name);

// Each component of `path` (slash-separated) that does not exist under its
// exact name is replaced by the entry of its directory that equals it in
// ASCII letter case; among several such entries the first in byte order.
// A component that matches nothing is kept as given, and so is the rest of
// the path after it. "." and ".." are kept.
std::string MatchComponents(const std::string& path);

// HostName, then MatchComponents: the name every file operation uses. For a
// file to be created this keeps a new last component as given.
std::string MapName(const char* name);

// Equal when the two texts differ at most in ASCII letter case.
bool EqualIgnoringCase(const char* a, const char* b);
