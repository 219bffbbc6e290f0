/*
 * Compares the name with the start of the entry and then requires '=', so PATH does not match
 * "PATHEXT=x".
 */
#include "platform/common/environment.h"

#include "platform/ascii.h"

namespace {

constexpr size_t kLongestDosName = 31;

}  // namespace

const char* EnvEntryValue(const char* entry, const char* name, EnvRule rule) {
  size_t n = TextLength(name);
  if (rule == EnvRule::kExactUpperCase && n > kLongestDosName) n = kLongestDosName;
  for (size_t i = 0; i < n; ++i) {
    // The wanted name is uppercased under either rule, so kExactUpperCase rejects an entry name
    // with lower-case letters.
    char want = AsciiUpper(name[i]);
    char have = rule == EnvRule::kAnyCase ? AsciiUpper(entry[i]) : entry[i];
    if (have != want) return nullptr;  // also stops at the entry's end
  }
  return entry[n] == '=' ? entry + n + 1 : nullptr;
}
