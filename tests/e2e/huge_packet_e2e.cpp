// A packet of more than 2 GB (a sparse file) whose second record claims
// more bytes than the file holds: the next record would begin beyond 4 GB,
// where no 32-bit file position reaches. The walk must end there; taken
// modulo 2^32 the position would lead back near the start of the packet,
// where the first message's bytes read as a length field that leads to the
// second record again, for ever. And a message of over 16 MB followed by one
// that must be rewritten: the smaller long ones are among the walk's tests.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/long_messages.h"

namespace {

using e2e::Program;
using e2e::RunResult;
using e2e::TempBase;

constexpr uint32_t kClaim = 0x7FFFFFFF;                   // the largest length there is
constexpr uint64_t kSecondRecord = 4 + uint64_t{kClaim};  // 0x80000003
constexpr uint64_t kSecondMessage = kSecondRecord + 4;

// The first message's bytes 2 to 5 are the file's bytes 6 to 9: as a length
// field they lead from offset 6 to the second record.
std::string FirstMessage() {
  uint32_t back = static_cast<uint32_t>(kSecondRecord - 10);
  return std::string("ab") + e2e::LengthField(back) +
         "\nFrom: Old Writer <old.writer@example.invalid>\nMessage-ID: <1@x>\n\nbody\n";
}

std::string SecondMessage() {
  std::string message = "From: Another Old Writer <another@example.invalid>\nSubject: s\n\n";
  message.resize(9000, 'x');
  return message;
}

void WriteAt(int fd, uint64_t offset, const std::string& bytes) {
  ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)),
            static_cast<ssize_t>(bytes.size()));
}

std::string ReadAt(const std::string& path, uint64_t offset, size_t count) {
  std::string bytes(count, '\0');
  int fd = open(path.c_str(), O_RDONLY);
  ssize_t got = pread(fd, bytes.data(), count, static_cast<off_t>(offset));
  close(fd);
  bytes.resize(got < 0 ? 0 : static_cast<size_t>(got));
  return bytes;
}

// The program's configuration and a sparse news packet: each piece written
// at its offset, the file made `size` bytes long when that is given. The
// packet's path.
std::string LayOutSparsePacket(const TempBase& base, Program program,
                               const std::vector<std::pair<uint64_t, std::string>>& pieces,
                               uint64_t size = 0) {
  base.WriteFile(std::string("vesk/") + e2e::ProgramName(program) + ".cfg",
                 "DEFAULT \"New <new@example.org>\"\r\nWRITEVIDIO \"no\"\r\n");
  base.MakeDirectory("replies");
  const std::string packet = base.Path("replies/NEWS.MSG");
  int fd = open(packet.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) ADD_FAILURE() << "cannot create " << packet;
  for (const auto& [offset, bytes] : pieces) WriteAt(fd, offset, bytes);
  if (size > 0 && ftruncate(fd, static_cast<off_t>(size)) != 0) ADD_FAILURE() << "ftruncate";
  close(fd);
  return packet;
}

TEST(E2eHugePacket, RecordReachingPastFourGigabytesEndsTheWalk) {
  for (Program program : {Program::kQuib, Program::kQuib2}) {
    SCOPED_TRACE(e2e::ProgramName(program));
    TempBase base;
    const std::string packet =
        LayOutSparsePacket(base, program,
                           {{0, e2e::LengthField(kClaim) + FirstMessage()},
                            {kSecondRecord, e2e::LengthField(kClaim) + SecondMessage()}});
    const uint64_t size = kSecondMessage + SecondMessage().size();

    RunResult run = base.Run(program, {.env = base.LogdirEnv(), .timeout_seconds = 20});
    EXPECT_EQ(run.signal, 0) << "still walking after 20 s";
    EXPECT_EQ(run.exit_code, 0);
    // One status line per record: the first message and the second, once.
    size_t lines = 0;
    for (size_t at = run.out.find(" -=> "); at != std::string::npos;
         at = run.out.find(" -=> ", at + 1))
      ++lines;
    EXPECT_EQ(lines, 2u) << run.out;

    struct stat info;
    ASSERT_EQ(stat(packet.c_str(), &info), 0);
    EXPECT_EQ(static_cast<uint64_t>(info.st_size), size);
    std::string first = ReadAt(packet, 4, FirstMessage().size());
    std::string second = ReadAt(packet, kSecondMessage, 60);
    EXPECT_EQ(first.substr(0, 6), FirstMessage().substr(0, 6));
    EXPECT_NE(first.find("From: New <new@example.org>"), std::string::npos) << first;
    EXPECT_EQ(second.substr(0, 27), "From: New <new@example.org>");
    EXPECT_EQ(ReadAt(packet, 0, 4), e2e::LengthField(kClaim));
    EXPECT_EQ(ReadAt(packet, kSecondRecord, 4), e2e::LengthField(kClaim));
  }
}

// A packet of exactly 4 GB - 1 bytes whose last record ends at its last
// byte: the walk reaches the end of the file at the largest position there
// is and ends normally.
TEST(E2eHugePacket, LastRecordEndingAtFourGigabytesLessOneEndsNormally) {
  constexpr uint64_t kSize = 0xFFFFFFFF;
  constexpr uint32_t kLastClaim = static_cast<uint32_t>(kSize - kSecondMessage);
  const std::string first =
      "From: Old Writer <old.writer@example.invalid>\nMessage-ID: <1@x>\n\nbody\n";
  for (Program program : {Program::kQuib, Program::kQuib2}) {
    SCOPED_TRACE(e2e::ProgramName(program));
    TempBase base;
    const std::string packet =
        LayOutSparsePacket(base, program,
                           {{0, e2e::LengthField(kClaim) + first},
                            {kSecondRecord, e2e::LengthField(kLastClaim) + SecondMessage()}},
                           kSize);

    RunResult run = base.Run(program, {.env = base.LogdirEnv(), .timeout_seconds = 20});

    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadAt(packet, kSecondMessage, 27), "From: New <new@example.org>");
    EXPECT_FALSE(base.Exists(std::string(e2e::ProgramName(program)) + ".ERR"));
  }
}

// A packet of 4 GB and more has a size that no 32-bit value holds: the first
// end-of-file test ends the run with error 87 before anything is written.
// Taken modulo 2^32 the size would be 64: the walk would take the first
// message and end normally, as if the packet ended behind it.
TEST(E2eHugePacket, PacketOfFourGigabytesAndMoreEndsTheRunWithError87) {
  const std::string first = e2e::LengthField(40) + "From: Old Writer <old@example.invalid>\n\n";
  for (Program program : {Program::kQuib, Program::kQuib2}) {
    SCOPED_TRACE(e2e::ProgramName(program));
    TempBase base;
    const std::string packet = LayOutSparsePacket(base, program, {{0, first}}, (1ull << 32) + 64);

    RunResult run = base.Run(program, {.env = base.LogdirEnv(), .timeout_seconds = 20});

    EXPECT_EQ(run.exit_code, 87) << run.out;
    EXPECT_EQ(ReadAt(packet, 0, first.size()), first);
  }
}

// In both packets a message of over 16 MB, then one that the default
// rewrites: the walk reaches the second only when all four bytes of the
// first one's length field count at their places.
TEST(E2eHugePacket, MessageAfterOneOfOver16MegabytesIsRewritten) {
  long_messages::ExpectMessageAfterLongOneRewritten(long_messages::kOver16Megabytes);
}

}  // namespace
