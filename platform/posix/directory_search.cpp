// The existence test: a directory search for one name, as a DOS find-first
// makes it. Entries of every kind count, directories included; '*' and '?'
// in the last component are wildcards.
#include <dirent.h>
#include <string.h>
#include <sys/stat.h>

#include "platform/common/wild_match.h"
#include "platform/platform.h"
#include "platform/posix/path_mapping.h"

namespace {

// `directory` empty: the current one.
bool AnyEntryMatches(const char* directory, const char* pattern) {
  DIR* dir = opendir(*directory == '\0' ? "." : directory);
  if (dir == nullptr) return false;
  bool found = false;
  while (const struct dirent* entry = readdir(dir)) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    if (WildMatch(pattern, entry->d_name)) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

bool DirectorySearchFinds(const String255& path) {
  HostPath name = HostName(path.Text());
  size_t last = name.length;  // where the last component starts
  while (last > 0 && name.text[last - 1] != '/') --last;
  if (strpbrk(name.text + last, "*?") != nullptr) {
    HostPath directory;
    directory.Append(name.text, last);
    return AnyEntryMatches(MatchComponents(directory).text, name.text + last);
  }
  // A name that exists as written is found with one look.
  struct stat info;
  if (name.length == 0) return false;
  if (lstat(name.text, &info) == 0) return true;
  return lstat(MatchEachComponent(name).text, &info) == 0;
}
