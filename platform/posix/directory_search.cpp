// The existence test: a directory search for one name, as a DOS find-first
// makes it. Entries of every kind count, directories included; '*' and '?'
// in the last component are wildcards.
#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "platform/ascii.h"
#include "platform/platform.h"
#include "platform/posix/path_mapping.h"

namespace {

// '*' matches any run of characters, '?' any one; letters in any ASCII case.
bool WildMatch(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*')
    return WildMatch(pattern + 1, name) || (*name != '\0' && WildMatch(pattern, name + 1));
  if (*name == '\0') return false;
  if (*pattern != '?' && AsciiUpper(*pattern) != AsciiUpper(*name)) return false;
  return WildMatch(pattern + 1, name + 1);
}

bool AnyEntryMatches(const std::string& directory, const std::string& pattern) {
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (WildMatch(pattern.c_str(), name.c_str())) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

bool DirectorySearchFinds(const String255& path) {
  std::string name = HostName(path.Text());
  size_t slash = name.rfind('/');
  size_t last = slash == std::string::npos ? 0 : slash + 1;
  if (name.find_first_of("*?", last) != std::string::npos)
    return AnyEntryMatches(MatchComponents(name.substr(0, last)), name.substr(last));
  struct stat info;
  return !name.empty() && lstat(MatchComponents(name).c_str(), &info) == 0;
}
