// The POSIX port's read-ahead block takes its pages from the system with one
// call before the process's first block read, rather than with a page fault
// for each page as the read fills them, and only once: later block reads add
// no call. Where the system refuses the call, the pages fault in as before
// and the reads give the same bytes. This test's own madvise stands in for
// the C library's, to count the calls and to refuse them.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

#include "platform/raw.h"

namespace {
constexpr uint32_t kBlock = 64 * 1024;
constexpr uint8_t kReadWrite = 2;

// The calls that asked for pages to be taken, and whether to refuse them.
int populate_calls = 0;
size_t populated_length = 0;
uintptr_t populated_start = 0;
bool refuse_populate = false;
}  // namespace

extern "C" int madvise(void* start, size_t length, int advice) {
#ifdef MADV_POPULATE_WRITE
  if (advice == MADV_POPULATE_WRITE) {
    ++populate_calls;
    populated_start = reinterpret_cast<uintptr_t>(start);
    populated_length = length;
    if (refuse_populate) {
      errno = EINVAL;
      return -1;
    }
  }
#endif
  return static_cast<int>(syscall(SYS_madvise, start, length, advice));
}

namespace {

std::string BlockBytes(uint32_t block) {
  std::string bytes(kBlock, static_cast<char>('a' + block));
  bytes.replace(0, 8, "block " + std::to_string(block) + ":");
  return bytes;
}

// Exit codes of a walk in a process of its own.
constexpr int kWalked = 0;
constexpr int kWrongBytes = 1;
constexpr int kNotOneCall = 2;
constexpr int kNotTheBlock = 3;

// The process's first block reads: the start of the first block, then of the
// third. Exits with kWalked when both gave the file's bytes and the pages
// were asked for once, for one page-aligned block.
[[noreturn]] void WalkInANewProcess(const std::string& path, bool refuse) {
  refuse_populate = refuse;
  int32_t handle = -1;
  int32_t opened = raw::Open(path.c_str(), kReadWrite, handle);
  unlink(path.c_str());  // this run's own file, made by its run of the test
  if (opened != 0) _exit(kWrongBytes);
  for (uint32_t block : {0u, 2u}) {
    char got[8] = {};
    uint32_t done = 0;
    if (raw::Seek(handle, block * kBlock) != 0 || raw::Read(handle, got, sizeof got, done) != 0 ||
        std::string(got, done) != BlockBytes(block).substr(0, sizeof got)) {
      _exit(kWrongBytes);
    }
  }
  raw::Close(handle);
#ifdef MADV_POPULATE_WRITE
  if (populate_calls != 1) _exit(kNotOneCall);
  if (populated_length != kBlock || populated_start % 4096 != 0) _exit(kNotTheBlock);
#endif
  _exit(kWalked);
}

TEST(PosixBlockPages, TakenInOneCallOnceAndRefusalChangesNoRead) {
  char name[] = "/tmp/quib-block-pages.XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  const std::string bytes = BlockBytes(0) + BlockBytes(1) + BlockBytes(2);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  // The threadsafe style runs each walk in a new run of this program, in
  // which no block was read yet (other tests read blocks in this one).
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (bool refuse : {false, true}) {
    SCOPED_TRACE(refuse ? "the system refuses the call" : "the system takes the pages");
    EXPECT_EXIT(WalkInANewProcess(name, refuse), ::testing::ExitedWithCode(kWalked), "");
  }
  unlink(name);
}
}  // namespace
