// The packet walker over in-memory packets: which transfers it makes, where
// it stops, and that a packet keeps every byte and its size.
#include "driver/walker.h"
#include "core/run_state.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "core/crash_globals.h"
#include "platform/fake/fake_platform.h"
#include "tests/e2e/long_messages.h"
#include "testsupport/packet_bytes.h"

namespace {

const char kPacket[] = "C:\\BASE\\replies\\NEWS.MSG";

using packets::LengthField;
using packets::Record;

// A message without a From line, so nothing in it is rewritten.
std::string Body(size_t size) {
  std::string text(size, 'x');
  for (size_t i = 40; i < size; i += 41) text[i] = '\n';
  return text;
}

// The reads and writes made on the packet, as "R<n>" and "W<n>".
std::string Transfers() {
  std::string seen;
  for (const fake::Call& call : fake::Platform().calls) {
    if (call.name != kPacket) continue;
    if (call.op == fake::Op::kRead) seen += " R" + std::to_string(call.count);
    if (call.op == fake::Op::kWrite) seen += " W" + std::to_string(call.count);
  }
  return seen.empty() ? seen : seen.substr(1);
}

// Runs ProcessFile on the packet; the exit status when the program ended,
// -1 when the walk returned.
int Walk() {
  return fake::Run([] { ProcessFile(String255(kPacket)); });
}

struct PacketCase {
  const char* name;
  std::string packet;
  const char* transfers;
  int status;  // -1: the walk returned
};

// A case by its name, in a test's name and a failure's message.
void PrintTo(const PacketCase& c, std::ostream* out) {
  *out << c.name;
}

class WalkerTest : public ::testing::TestWithParam<PacketCase> {
 protected:
  void SetUp() override { fake::ResetAll(); }
};

TEST_P(WalkerTest, TransfersAndKeepsEveryByte) {
  const PacketCase& c = GetParam();
  fake::File(kPacket) = c.packet;
  EXPECT_EQ(Walk(), c.status);
  EXPECT_EQ(Transfers(), c.transfers);
  EXPECT_EQ(fake::File(kPacket), c.packet);
}

INSTANTIATE_TEST_SUITE_P(
    Packets, WalkerTest,
    ::testing::Values(
        PacketCase{"Empty", "", "", -1},
        PacketCase{"ZeroLengthThenMessage", Record("") + Record("abc"), "R4 R4 R3 W3", -1},
        PacketCase{"LongestWholeMessage", Record(Body(8191)), "R4 R8191 W8191", -1},
        PacketCase{"BufferSizedInMiddle", Record(Body(8192)) + Record("ab"),
                   "R4 R8193 W8193 R4 R2 W2", -1},
        PacketCase{"BufferSizedLast", Record(Body(8192)), "R4 R8193", -1},
        PacketCase{"LongerThanBuffer", Record(Body(10000)) + Record("z"), "R4 R8193 W8193 R4 R1 W1",
                   -1},
        PacketCase{"ClaimsMoreFewBytesLeft", LengthField(100) + Body(50), "R4 R100", -1},
        PacketCase{"ClaimsMoreBufferLeft", LengthField(20000) + Body(9000), "R4 R8193 W8193", -1},
        PacketCase{"NegativeLength", Record("ab") + LengthField(0xFFFFFFF0u) + Record("cd"),
                   "R4 R2 W2 R4", -1},
        PacketCase{"LengthCutAfterOne", Record("ab") + std::string(1, '\0'), "R4 R2 W2 R4", 100},
        PacketCase{"LengthCutAfterThree", Record("ab") + std::string(3, '\0'), "R4 R2 W2 R4", 100}),
    [](const auto& info) { return std::string(info.param.name); });

// Messages of 64 KB and more: the record after each is found only when
// every byte of the length field counts at its place. The packets are made
// in the test, not at registration, which every test's process would pay.
TEST(WalkerLongMessageTest, RecordAfterALongMessageIsFound) {
  std::vector<long_messages::Length> lengths(std::begin(long_messages::kLengths),
                                             std::end(long_messages::kLengths));
  lengths.push_back(long_messages::kOver16Megabytes);
  for (const auto& length : lengths) {
    SCOPED_TRACE(length.name);
    fake::ResetAll();
    const std::string packet = Record(Body(length.length)) + Record("ab");
    fake::File(kPacket) = packet;
    EXPECT_EQ(Walk(), -1);
    EXPECT_EQ(Transfers(), "R4 R8193 W8193 R4 R2 W2");
    EXPECT_TRUE(long_messages::SameBytes(fake::File(kPacket), packet));
  }
}

class WalkerFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::ResetAll();
    fake::File(kPacket) = packet_;
  }
  // Makes the n-th operation of kind `op` on the packet fail with `error`.
  void FailNth(fake::Op op, int n, int32_t error) {
    fake::Platform().inject = [op, n, error, seen = 0](const fake::Call& call) mutable {
      return (call.op == op && call.name == kPacket && ++seen == n) ? error : 0;
    };
  }
  int Closes() {
    int closes = 0;
    for (const auto& call : fake::Platform().calls) closes += call.op == fake::Op::kClose;
    return closes;
  }
  const std::string packet_ = Record("one") + Record("two") + Record("three");
};

TEST_F(WalkerFailureTest, MissingOrUnopenablePacketIsSkippedSilently) {
  fake::Platform().files.clear();
  EXPECT_EQ(Walk(), -1);
  fake::ResetAll();
  fake::File(kPacket) = packet_;
  fake::Platform().read_only.insert(kPacket);
  EXPECT_EQ(Walk(), -1);
  EXPECT_EQ(Closes(), 0);
  EXPECT_EQ(fake::Platform().stdout_bytes, "");
  EXPECT_EQ(fake::File(kPacket), packet_);
}

TEST_F(WalkerFailureTest, FailedMessageReadOrWriteEndsTheWalkQuietly) {
  struct Case {
    fake::Op op;
    int n;
    const char* transfers;
  };
  // Reads alternate length field / message: the 4th read is the second message.
  for (const Case& c : {Case{fake::Op::kRead, 4, "R4 R3 W3 R4 R3"},
                        Case{fake::Op::kWrite, 2, "R4 R3 W3 R4 R3 W3"}}) {
    fake::ResetAll();
    fake::File(kPacket) = packet_;
    FailNth(c.op, c.n, 5);
    EXPECT_EQ(Walk(), -1);
    EXPECT_EQ(Transfers(), c.transfers);
    EXPECT_EQ(Closes(), 1);
    EXPECT_EQ(fake::File(kPacket), packet_);
  }
}

TEST_F(WalkerFailureTest, FailedLengthReadSizeOrCloseIsFatal) {
  struct Case {
    fake::Op op;
    int n;
  };
  for (const Case& c :
       {Case{fake::Op::kRead, 3}, Case{fake::Op::kSize, 1}, Case{fake::Op::kClose, 1}}) {
    fake::ResetAll();
    fake::File(kPacket) = packet_;
    FailNth(c.op, c.n, 30);
    EXPECT_EQ(Walk(), 30) << static_cast<int>(c.op);
    EXPECT_EQ(fake::File(kPacket), packet_);
  }
}

TEST_F(WalkerFailureTest, NamesThePacketAndTheStepForTheErrorReport) {
  FailNth(fake::Op::kRead, 3, 30);  // the second length field
  EXPECT_EQ(Walk(), 30);
  EXPECT_TRUE(Crash.Details.Equals(kPacket));
  EXPECT_TRUE(Crash.LastProcess.Equals("process after rep"));
}

}  // namespace
