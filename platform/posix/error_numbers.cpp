// errno to the flavour's error numbers.
//
//   errno                          DOS (quib)          OS/2 (quib2), before the rule
//   ENOENT                         2 file not found    2 (3 when the directory is missing)
//   ENOTDIR, ELOOP                 3 path not found    3
//   ENAMETOOLONG                   3 path not found    206 filename exceeds range
//   EMFILE, ENFILE                 4 too many open     4
//   EACCES, EPERM, EROFS, EISDIR   5 access denied     5
//   EBADF                          6 invalid handle    6
//   ENOMEM                         8 no memory         8
//   ENXIO, ENODEV                  15 invalid drive    15
//   EXDEV                          17 not same device  17
//   ETXTBSY, EBUSY                 32 sharing viol.    32
//   EAGAIN                         33 lock violation   33
//   ESPIPE                         25 seek error       132 seek on device
//   EIO                            29 write fault / 30 read fault (by direction), else 31
//   ENOSPC, EDQUOT, EFBIG          short write (0) on a write, else 39 disk full;
//                                                      112 disk full
//   EPIPE                          29 write fault      109 broken pipe
//   EEXIST                         80 file exists      80
//   EINVAL, EOVERFLOW              87 invalid param.   87
//   anything else                  31 general failure  31
//
// Then each reports them by its flavour's rule (ErrorRule, platform/flavour.h).
#include "platform/posix/error_numbers.h"

#include <errno.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>

#include "platform/posix/flavour.h"

namespace {

constexpr int32_t kWriteFault = 29;
constexpr int32_t kReadFault = 30;
constexpr int32_t kGeneralFailure = 31;
constexpr int32_t kDosDiskFull = 39;
constexpr int32_t kOs2DiskFull = 112;
constexpr int32_t kOs2BrokenPipe = 109;
constexpr int32_t kOs2SeekOnDevice = 132;
constexpr int32_t kOs2FilenameTooLong = 206;

int32_t SystemCode(int error, Transfer transfer) {
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ELOOP:
      return kPathNotFound;
    case ENAMETOOLONG:
      return kOs2System ? kOs2FilenameTooLong : kPathNotFound;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
      return 8;
    case ENXIO:
    case ENODEV:
      return 15;
    case EXDEV:
      return 17;
    case ETXTBSY:
    case EBUSY:
      return 32;
    case EAGAIN:
      return 33;
    case ESPIPE:
      return kOs2System ? kOs2SeekOnDevice : 25;
    case EIO:
      if (transfer == Transfer::kWrite) return kWriteFault;
      if (transfer == Transfer::kRead) return kReadFault;
      return kGeneralFailure;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      if (kOs2System) return kOs2DiskFull;
      return transfer == Transfer::kWrite ? 0 : kDosDiskFull;
    case EPIPE:
      return kOs2System ? kOs2BrokenPipe : kWriteFault;
    case EEXIST:
      return 80;
    case EINVAL:
    case EOVERFLOW:
      return 87;
    default:
      return kGeneralFailure;
  }
}

int32_t Reported(int32_t code) {
  return ReportedError(kFlavour.error_rule, code);
}

bool IsDirectory(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether the directory that `path` names its file in (everything up to the
// last slash; the current one when there is none) exists as a directory.
bool DirectoryOfExists(const char* path) {
  const char* slash = strrchr(path, '/');
  if (slash == nullptr) return IsDirectory(".");
  size_t length = static_cast<size_t>(slash - path) + 1;
  // The file layer hands over paths of at most kFlavour.longest_file_name
  // characters.
  // A directory name of PATH_MAX characters or more is one that stat()
  // refuses (ENAMETOOLONG), so it counts as missing without asking.
  char directory[PATH_MAX];
  if (length >= sizeof directory) return false;
  memcpy(directory, path, length);
  directory[length] = '\0';
  return IsDirectory(directory);
}

}  // namespace

int32_t SystemError(int error, Transfer transfer) {
  return Reported(SystemCode(error, transfer));
}

int32_t OpenError(int error, const char* path) {
  if (error == ENOENT) return DirectoryOfExists(path) ? kFileNotFound : kPathNotFound;
  return SystemError(error);
}
