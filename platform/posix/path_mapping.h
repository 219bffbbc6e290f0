// From the DOS-style names that the program builds ("<base>\replies\NEWS.MSG")
// to the names of this system, so the programs work directly on a directory
// tree that a DOS program wrote.
#pragma once

#include <stddef.h>

#include "platform/posix/flavour.h"

// A name of this system, zero-terminated. HostName cuts every name to
// kFlavour.longest_file_name characters, and the matching below only changes the letter
// case of components (an entry equal to a component in ASCII letter case is
// exactly as long as it), so no path made here is longer than that.
struct HostPath {
  size_t length = 0;
  char text[kFlavour.longest_file_name + 1] = {};

  // Appends `count` characters; the callers stay within longest_file_name.
  void Append(const char* from, size_t count) {
    for (size_t i = 0; i < count; ++i) text[length + i] = from[i];
    length += count;
    text[length] = '\0';
  }
  void Append(char ch) { Append(&ch, 1); }
  // Back to the first `count` characters.
  void CutTo(size_t count) {
    length = count;
    text[length] = '\0';
  }
};

// `name` cut to the flavour's longest file name, with every backslash
// turned into a slash.
HostPath HostName(const char* name);

// Each component of `path` (slash-separated) that does not exist under its
// exact name is replaced by the entry of its directory that equals it in
// ASCII letter case; among several such entries the first in byte order.
// A component that matches nothing is kept as given, and so is the rest of
// the path after it. "." and ".." are kept.
HostPath MatchComponents(const HostPath& path);

// The same result as MatchComponents, without its first look at the whole
// path as written: for a caller whose own look there (an open, a status
// query) has just failed, so that the look is not made twice.
HostPath MatchEachComponent(const HostPath& path);

// HostName, then MatchComponents: the name every file operation uses. For a
// file to be created this keeps a new last component as given.
HostPath MapName(const char* name);

// Equal when the two texts differ at most in ASCII letter case.
bool EqualIgnoringCase(const char* a, const char* b);
