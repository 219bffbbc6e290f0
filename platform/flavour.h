// The items that make a program the DOS or the OS/2 flavour, one entry per
// flavour. QUIB.EXE (platform/dos/) reads kDosFlavour and QUIB2.EXE
// (platform/os2/) kOs2Flavour; quib and quib2 (platform/posix/) take one of
// the two when they are compiled, and the in-memory platform (platform/fake/)
// one at each reset. doc/CMakeLists.txt reads the identifications from here
// for the manuals. Freestanding.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The system a flavour behaves as, for what a port emulating it does
// differently beyond the items below (quib2's clock seed, its pipes).
enum class FlavourSystem { kDos, kOs2 };

// How an environment entry's name matches a name (EnvEntryValue,
// platform/common/environment.h).
enum class EnvRule {
  // The name upper-cased (ASCII) and cut to 31 characters; the entry must
  // begin with exactly that text and "=".
  kExactUpperCase,
  // The entry's name equals the name in any ASCII letter case.
  kAnyCase,
};

// How the error code of a failed system call reaches the program.
enum class ErrorRule {
  // As the system gives it.
  kAsGiven,
  // 110 (open failed) as 2 (file not found), and codes above 88 as their
  // negatives, so disk full shows as -112 and broken pipe as -109.
  kOs2,
};

// The line that a fatal run-time error ends the program with
// (platform/common/fatal_line.h).
enum class FatalLineForm {
  // DosFatalLine, on standard output.
  kDos,
  // Os2FatalLine, on standard error.
  kOs2,
};

struct FlavourItems {
  FlavourSystem system;
  // The program identification: the banner and the error report name it.
  const char* identification;
  // The most characters of the command line the program sees; 0: no cut.
  size_t longest_command_tail;
  // The longest file name that an open, a create or a directory search
  // uses; a longer name is cut to this many characters first.
  size_t longest_file_name;
  EnvRule env_rule;
  ErrorRule error_rule;
  FatalLineForm fatal_line;
  // 0: the program writes on the screen and it has the rows the system
  // tells at start-up. Otherwise the program writes nothing there and the
  // screen counts this many rows.
  uint16_t fixed_screen_rows;
};

inline constexpr FlavourItems kDosFlavour = {
    .system = FlavourSystem::kDos,
    .identification = "Vesk! Quib! [DOS] 1.5",
    .longest_command_tail = 127,
    .longest_file_name = 79,
    .env_rule = EnvRule::kExactUpperCase,
    .error_rule = ErrorRule::kAsGiven,
    .fatal_line = FatalLineForm::kDos,
    .fixed_screen_rows = 25,
};

inline constexpr FlavourItems kOs2Flavour = {
    .system = FlavourSystem::kOs2,
    .identification = "Vesk! Quib! [OS2] 1.5",
    .longest_command_tail = 0,
    .longest_file_name = 259,
    .env_rule = EnvRule::kAnyCase,
    .error_rule = ErrorRule::kOs2,
    .fatal_line = FatalLineForm::kOs2,
    .fixed_screen_rows = 0,
};

// Error codes that DOS and OS/2 give alike, which the ports and the
// in-memory platform report themselves.
constexpr int32_t kFileNotFound = 2;
constexpr int32_t kPathNotFound = 3;
constexpr int32_t kAccessDenied = 5;
constexpr int32_t kInvalidHandle = 6;

// `code`, a system's error code, as the program sees it under `rule`.
constexpr int32_t ReportedError(ErrorRule rule, int32_t code) {
  constexpr int32_t kOpenFailed = 110;
  constexpr int32_t kHighestPlainCode = 88;
  if (rule == ErrorRule::kAsGiven) return code;
  if (code == kOpenFailed) return kFileNotFound;
  return code > kHighestPlainCode ? -code : code;
}
