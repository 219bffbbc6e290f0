#include "platform/posix/path_mapping.h"

#include <dirent.h>
#include <string.h>
#include <sys/stat.h>

#include "platform/ascii.h"

namespace {

bool Exists(const char* path) {
  struct stat info;
  return lstat(path, &info) == 0;
}

bool IsDotOrDotDot(const char* component) {
  return strcmp(component, ".") == 0 || strcmp(component, "..") == 0;
}

// Sets `match` to the entry of `directory` (empty: the current one) equal to
// `component` in any ASCII letter case, the first in byte order; false when
// none is. Such an entry is exactly as long as `component`.
bool FindEntryIgnoringCase(const char* directory, const char* component, HostPath& match) {
  DIR* dir = opendir(*directory == '\0' ? "." : directory);
  if (dir == nullptr) return false;
  bool found = false;
  while (const struct dirent* entry = readdir(dir)) {
    if (!EqualIgnoringCase(entry->d_name, component)) continue;
    if (!found || strcmp(entry->d_name, match.text) < 0) {
      match.CutTo(0);
      match.Append(entry->d_name, strlen(entry->d_name));
      found = true;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

bool EqualIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (AsciiUpper(*a) != AsciiUpper(*b)) return false;
  return *a == *b;
}

HostPath HostName(const char* name) {
  HostPath result;
  result.Append(name, strnlen(name, kFlavour.longest_file_name));
  for (size_t i = 0; i < result.length; ++i)
    if (result.text[i] == '\\') result.text[i] = '/';
  return result;
}

// The result is built in step with `path`: each component goes in as given
// or as the entry that matches it, which is as long, so the result never
// outgrows the path.
HostPath MatchComponents(const HostPath& path) {
  // A path that exists as written is its own match (every part of it then
  // exists as written): one look instead of one per component.
  if (path.length != 0 && Exists(path.text)) return path;
  return MatchEachComponent(path);
}

HostPath MatchEachComponent(const HostPath& path) {
  HostPath result;
  size_t start = 0;
  while (start <= path.length) {
    size_t end = start;
    while (end < path.length && path.text[end] != '/') ++end;
    HostPath component;
    component.Append(path.text + start, end - start);
    size_t directory = result.length;
    result.Append(component.text, component.length);
    if (component.length != 0 && !IsDotOrDotDot(component.text) && !Exists(result.text)) {
      result.CutTo(directory);
      HostPath match;
      if (!FindEntryIgnoringCase(result.text, component.text, match)) {
        result.Append(path.text + start, path.length - start);  // nothing below can exist
        return result;
      }
      result.Append(match.text, match.length);
    }
    if (end == path.length) break;
    result.Append('/');
    start = end + 1;
  }
  return result;
}

HostPath MapName(const char* name) {
  return MatchComponents(HostName(name));
}
