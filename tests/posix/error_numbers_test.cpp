// The error numbers that each host flavour reports for a failed system
// call, built once per flavour: quib gives the DOS code, quib2 the OS/2 code
// by the OS/2 rule (110 as 2, codes above 88 negative). The end-to-end tests
// produce the failures that this machine can produce on demand (a full
// device, the file-size limit, a pipe, an unreadable device); this table
// holds every errno the programs know.
#include "platform/posix/error_numbers.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/flavour.h"
#include "platform/posix/flavour.h"

namespace {

struct Case {
  int error;
  Transfer transfer;
  int32_t dos;
  int32_t os2;
};

const Case kCases[] = {
    {ENOENT, Transfer::kNone, 2, 2},
    {ENOTDIR, Transfer::kNone, 3, 3},
    {ELOOP, Transfer::kNone, 3, 3},
    {ENAMETOOLONG, Transfer::kNone, 3, -206},
    {EMFILE, Transfer::kNone, 4, 4},
    {ENFILE, Transfer::kNone, 4, 4},
    {EACCES, Transfer::kNone, 5, 5},
    {EPERM, Transfer::kNone, 5, 5},
    {EROFS, Transfer::kWrite, 5, 5},
    {EISDIR, Transfer::kRead, 5, 5},
    {EBADF, Transfer::kNone, 6, 6},
    {ENOMEM, Transfer::kNone, 8, 8},
    {ENXIO, Transfer::kNone, 15, 15},
    {ENODEV, Transfer::kNone, 15, 15},
    {EXDEV, Transfer::kNone, 17, 17},
    {ETXTBSY, Transfer::kNone, 32, 32},
    {EBUSY, Transfer::kNone, 32, 32},
    {EAGAIN, Transfer::kNone, 33, 33},
    {ESPIPE, Transfer::kNone, 25, -132},
    {EIO, Transfer::kWrite, 29, 29},
    {EIO, Transfer::kRead, 30, 30},
    {EIO, Transfer::kNone, 31, 31},
    // A full DOS disk takes fewer bytes than asked (0: a short write) and
    // fails any other call; OS/2 says disk full.
    {ENOSPC, Transfer::kWrite, 0, -112},
    {ENOSPC, Transfer::kNone, 39, -112},
    {EDQUOT, Transfer::kWrite, 0, -112},
    {EFBIG, Transfer::kWrite, 0, -112},
    {EFBIG, Transfer::kRead, 39, -112},
    {EPIPE, Transfer::kWrite, 29, -109},
    {EEXIST, Transfer::kNone, 80, 80},
    {EINVAL, Transfer::kNone, 87, 87},
    {EOVERFLOW, Transfer::kRead, 87, 87},
    {ECHILD, Transfer::kNone, 31, 31},  // any other
};

TEST(ErrorNumbers, EachErrnoGivesTheFlavoursCode) {
  for (const Case& c : kCases) {
    EXPECT_EQ(SystemError(c.error, c.transfer), kOs2System ? c.os2 : c.dos)
        << "errno " << c.error << ", transfer " << static_cast<int>(c.transfer);
  }
}

TEST(ErrorNumbers, Os2RuleNegatesCodesAbove88AndReportsOpenFailedAsNotFoundDosKeepsThem) {
  EXPECT_EQ(ReportedError(ErrorRule::kOs2, 88), 88);
  EXPECT_EQ(ReportedError(ErrorRule::kOs2, 89), -89);
  EXPECT_EQ(ReportedError(ErrorRule::kOs2, 110), 2);
  EXPECT_EQ(ReportedError(ErrorRule::kOs2, 112), -112);
  EXPECT_EQ(ReportedError(ErrorRule::kAsGiven, 110), 110);
}

// A missing file is "file not found" in a directory that exists and "path
// not found" when its directory is missing too; other errors map as usual.
TEST(ErrorNumbers, MissingFileIsNotFoundOrPathNotFoundByItsDirectory) {
  char folder[] = "/tmp/quib-errors.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string dir = folder;
  EXPECT_EQ(OpenError(ENOENT, (dir + "/missing.cfg").c_str()), 2);
  EXPECT_EQ(OpenError(ENOENT, (dir + "/gone/missing.cfg").c_str()), 3);
  EXPECT_EQ(OpenError(EACCES, (dir + "/locked.cfg").c_str()), 5);
  rmdir(folder);
}

// The directory part of the name is looked at up to the longest name the
// system takes: PATH_MAX characters with the terminator. Extra slashes make
// a name of an existing directory as long as needed.
TEST(ErrorNumbers, MissingFileByItsDirectoryUpToTheLongestName) {
  char folder[] = "/tmp/quib-errors.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string dir = folder;
  struct Case {
    size_t directory_length;
    int32_t expected;
  };
  for (const Case& c : {Case{PATH_MAX - 1, 2}, Case{PATH_MAX, 3}, Case{PATH_MAX + 10, 3}}) {
    std::string directory = dir + std::string(c.directory_length - dir.size(), '/');
    EXPECT_EQ(OpenError(ENOENT, (directory + "missing.cfg").c_str()), c.expected)
        << "directory name of " << c.directory_length << " characters";
  }
  // No directory part: the current directory, which exists.
  EXPECT_EQ(OpenError(ENOENT, "quib-missing.cfg"), 2);
  rmdir(folder);
}

}  // namespace
