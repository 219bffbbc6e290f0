// The POSIX port's calls at a position on real files: reads and writes go
// where they are asked to and no further, a read comes short only at the end
// of the file, a transfer the descriptor is not open for is refused as
// access denied, a size is only given for what has one, a refused close is
// reported, and the read-ahead block takes its pages from the system in one
// call before its first read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/posix/error_numbers.h"
#include "platform/posix/files.h"
#include "platform/raw.h"

namespace {

constexpr uint8_t kReadWrite = 2;
constexpr uint8_t kRead = 0;

class PosixFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/quib-posix-files.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    directory_ = name;
  }
  void TearDown() override {
    for (const std::string& path : made_) unlink(path.c_str());
    rmdir(directory_.c_str());
  }

  std::string MakeFile(const std::string& name, const std::string& bytes) {
    std::string path = directory_ + "/" + name;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    made_.push_back(path);
    return path;
  }

  static std::string FileBytes(const std::string& path) {
    std::string bytes(1 << 20, '\0');
    int fd = open(path.c_str(), O_RDONLY);
    ssize_t n = read(fd, bytes.data(), bytes.size());
    close(fd);
    bytes.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return bytes;
  }

  std::string directory_;
  std::vector<std::string> made_;
};

TEST_F(PosixFiles, ReadsAndWritesGoWhereTheyAreAsked) {
  std::string path = MakeFile("a", "0123456789");
  int32_t handle = -1;
  ASSERT_EQ(raw::Open(path.c_str(), kReadWrite, handle), 0);
  struct Case {
    uint32_t position;
    uint32_t count;
    const char* bytes;
  };
  for (const Case& c : {Case{0, 4, "0123"}, Case{6, 4, "6789"}, Case{8, 5, "89"}, Case{10, 3, ""},
                        Case{4000000000u, 2, ""}}) {
    char got[16] = {};
    uint32_t done = 99;
    EXPECT_EQ(raw::ReadAt(handle, c.position, got, c.count, done), 0);
    EXPECT_EQ(std::string(got, done), c.bytes) << c.position;
  }
  uint32_t done = 0;
  EXPECT_EQ(raw::WriteAt(handle, 3, "abc", 3, done), 0);
  EXPECT_EQ(done, 3u);
  EXPECT_EQ(raw::WriteAt(handle, 12, "z", 1, done), 0);
  uint32_t size = 0;
  EXPECT_EQ(raw::Size(handle, size), 0);
  EXPECT_EQ(size, 13u);
  EXPECT_EQ(raw::Close(handle), 0);
  EXPECT_EQ(FileBytes(path), std::string("012abc6789\0\0z", 13));
}

TEST_F(PosixFiles, ATransferTheFileIsNotOpenForIsAccessDenied) {
  std::string path = MakeFile("b", "bytes");
  int32_t handle = -1;
  ASSERT_EQ(raw::Open(path.c_str(), kRead, handle), 0);
  uint32_t done = 0;
  EXPECT_EQ(raw::WriteAt(handle, 0, "x", 1, done), kAccessDenied);
  EXPECT_EQ(raw::Close(handle), 0);
  EXPECT_EQ(FileBytes(path), "bytes");
}

// A close that the system refuses is reported: on a network file system a
// close can be where a failed write shows. A second close is the refusal
// that can be made here.
TEST_F(PosixFiles, ARefusedCloseIsReported) {
  std::string path = MakeFile("d", "bytes");
  int32_t handle = -1;
  ASSERT_EQ(raw::Open(path.c_str(), kRead, handle), 0);
  EXPECT_EQ(raw::Close(handle), 0);
  EXPECT_EQ(raw::Close(handle), SystemError(EBADF));
}

TEST_F(PosixFiles, APipeHasNoSize) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  uint32_t size = 0;
  EXPECT_EQ(raw::Size(ends[0], size), SystemError(ESPIPE));
  close(ends[0]);
  close(ends[1]);
}

// The block's pages are all in memory after the first block read of a file
// far smaller than the block: taken in one call, not one fault each as the
// read touches them; where the system refuses that call, the read gives the
// same bytes. A run in a process of its own, where no block was read before.
[[noreturn]] void FirstBlockReadInANewProcess(const std::string& path, bool populates) {
  constexpr size_t kPage = 4096;
  const uint32_t capacity = raw::BlockCapacity();
  auto resident = [capacity] {
    unsigned char pages[64] = {};
    if (capacity / kPage > sizeof pages ||
        mincore(const_cast<char*>(raw::BlockInReach()), capacity, pages) != 0)
      _exit(3);
    size_t in = 0;
    for (size_t i = 0; i < capacity / kPage; ++i) in += pages[i] & 1;
    return in;
  };
  if (resident() == capacity / kPage) _exit(4);
  int32_t handle = -1;
  uint32_t done = 0;
  char got[10] = {};
  if (raw::Open(path.c_str(), kRead, handle) != 0 ||
      raw::ReadBlockAt(handle, 0, capacity, done) != 0 || done != 10)
    _exit(2);
  raw::FromBlock(got, 0, 10);
  if (std::string(got, 10) != "0123456789") _exit(5);
  _exit(!populates || resident() == capacity / kPage ? 0 : 1);
}

TEST_F(PosixFiles, TheBlocksPagesAreTakenBeforeItsFirstRead) {
  bool populates = false;
#ifdef MADV_POPULATE_WRITE
  void* probe = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(probe, MAP_FAILED);
  populates = madvise(probe, 4096, MADV_POPULATE_WRITE) == 0;
  munmap(probe, 4096);
#endif
  std::string path = MakeFile("c", "0123456789");
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(FirstBlockReadInANewProcess(path, populates), ::testing::ExitedWithCode(0), "");
}

}  // namespace
