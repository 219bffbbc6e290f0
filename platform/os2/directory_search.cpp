// The existence test: DosFindFirst for one entry of any kind. The search
// handle stays open, as the program has always left it.
#include "platform/os2/os2_api.h"
#include "platform/platform.h"

bool DirectorySearchFinds(const String255& path) {
  os2::FindBuffer found;
  uint32_t handle = os2::kNewFindHandle;
  uint32_t count = 1;
  return DosFindFirst(path.Text(), &handle, os2::kAnyEntry, &found, sizeof found, &count,
                      os2::kStandardLevel) == 0;
}
