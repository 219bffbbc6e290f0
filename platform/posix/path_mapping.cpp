#include "platform/posix/path_mapping.h"

#include <dirent.h>
#include <string.h>
#include <sys/stat.h>

#include "platform/ascii.h"
#include "platform/posix/flavour.h"

namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The entry of `directory` equal to `component` in any ASCII letter case,
// the first in byte order; empty when none is.
std::string FindEntryIgnoringCase(const std::string& directory, const std::string& component) {
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return std::string();
  std::string best;
  while (const struct dirent* entry = readdir(dir)) {
    if (!EqualIgnoringCase(entry->d_name, component.c_str())) continue;
    if (best.empty() || strcmp(entry->d_name, best.c_str()) < 0) best = entry->d_name;
  }
  closedir(dir);
  return best;
}

}  // namespace

bool EqualIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (AsciiUpper(*a) != AsciiUpper(*b)) return false;
  return *a == *b;
}

std::string HostName(const char* name) {
  std::string result(name, strnlen(name, kLongestFileName));
  for (char& ch : result)
    if (ch == '\\') ch = '/';
  return result;
}

std::string MatchComponents(const std::string& path) {
  // A path that exists as written is its own match (every part of it then
  // exists as written): one look instead of one per component.
  if (!path.empty() && Exists(path)) return path;
  std::string result;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(start, end - start);
    if (!component.empty() && component != "." && component != ".." &&
        !Exists(result + component)) {
      std::string match = FindEntryIgnoringCase(result, component);
      if (match.empty()) return result + path.substr(start);  // nothing below can exist
      component = match;
    }
    result += component;
    if (end == path.size()) break;
    result += '/';
    start = end + 1;
  }
  return result;
}

std::string MapName(const char* name) {
  return MatchComponents(HostName(name));
}
