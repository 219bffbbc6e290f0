// The byte files of platform/common/ (the kept position and size, the block
// read ahead, the write of the changed bytes) over each kind of system call
// the ports supply, through the in-memory platform: calls at a position as
// the POSIX port makes them, with the block in reach or out of it, without a
// block, and a system whose files keep a position of their own, moved by a
// seek, as DOS and OS/2 are (platform/freestanding/system_position.h).
//
// Each script of operations runs on each system, and again with every one
// of its calls failing in turn, and with every block read coming back
// short. Each operation must give what a plain file gives (a model: a
// string and a position): the bytes, the position, the end test, the read
// and write failures at the end. A failed call shows only in the operation
// that made it, as the injected error, and changes nothing; a failed or
// short block read shows nowhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "platform/platform.h"

namespace {

const char kName[] = "P";
constexpr int32_t kInjected = 31;

struct System {
  const char* name;
  fake::FileCalls calls;
  uint32_t block;
  bool in_reach;
};
const System kSystems[] = {
    {"PositionalBlockInReach", fake::FileCalls::kPositional, 64, true},
    {"PositionalBlockOutOfReach", fake::FileCalls::kPositional, 64, false},
    {"PositionalNoBlock", fake::FileCalls::kPositional, 0, true},
    {"SeekingBlockOutOfReach", fake::FileCalls::kSeeking, 64, false},
    {"SeekingBlockInReach", fake::FileCalls::kSeeking, 48, true},
};

enum class Kind { kEof, kRead, kWrite, kSeek, kPos };
struct Step {
  Kind kind;
  uint32_t value = 0;  // bytes to read or write, position to seek to
  char change = 0;     // a write: the byte its middle third is set to; 0 the file's own bytes
};

Step Eof() {
  return {Kind::kEof};
}
Step Read(uint32_t count) {
  return {Kind::kRead, count};
}
Step Write(uint32_t count, char change) {
  return {Kind::kWrite, count, change};
}
Step Seek(uint32_t position) {
  return {Kind::kSeek, position};
}
Step Pos() {
  return {Kind::kPos};
}

// What one operation gave: its error (or the end test, or the position) and
// the bytes read.
struct Outcome {
  int32_t value = 0;
  std::string bytes;
  bool operator==(const Outcome&) const = default;
};

// Bytes that differ from their neighbours.
std::string Pattern(uint32_t size) {
  std::string bytes(size, '\0');
  for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
  return bytes;
}

// The bytes a write puts at `position` of `file`: the file's own, or past
// its end 'w', with the middle third set to the step's change.
std::string WrittenBytes(const std::string& file, uint32_t position, const Step& step) {
  std::string bytes(step.value, 'w');
  for (uint32_t i = 0; i < step.value && position + i < file.size(); ++i)
    bytes[i] = file[position + i];
  if (step.change != 0)
    for (uint32_t i = step.value / 3; i < step.value - step.value / 3; ++i) bytes[i] = step.change;
  return bytes;
}

// A plain file: what each operation gives. `failing` is the index of the
// operation whose call fails (-1: none): it gives the injected error and
// changes nothing.
std::vector<Outcome> Model(std::string file, const std::vector<Step>& steps, int failing,
                           std::string& file_after) {
  std::vector<Outcome> outcomes;
  uint32_t position = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    Outcome outcome;
    if (static_cast<int>(i) == failing) {
      outcome.value = kInjected;
      outcomes.push_back(outcome);
      if (step.kind == Kind::kEof) break;  // fatal
      continue;
    }
    switch (step.kind) {
      case Kind::kEof:
        outcome.value = position >= file.size();
        break;
      case Kind::kRead: {
        uint32_t there = position < file.size() ? static_cast<uint32_t>(file.size()) - position : 0;
        uint32_t done = step.value < there ? step.value : there;
        if (done == step.value) outcome.bytes = file.substr(position, done);
        outcome.value = done < step.value ? 100 : 0;
        position += done;
        break;
      }
      case Kind::kWrite: {
        std::string bytes = WrittenBytes(file, position, step);
        if (file.size() < position + bytes.size()) file.resize(position + bytes.size(), '\0');
        file.replace(position, bytes.size(), bytes);
        position += step.value;
        break;
      }
      case Kind::kSeek:
        position = step.value;
        break;
      case Kind::kPos:
        outcome.value = static_cast<int32_t>(position);
        break;
    }
    outcomes.push_back(outcome);
  }
  file_after = file;
  return outcomes;
}

// The script on the platform's byte file; stops at a fatal error.
std::vector<Outcome> RunScript(const std::vector<Step>& steps) {
  std::vector<Outcome> outcomes;
  int status = fake::Run([&] {
    ByteFile packet;
    EXPECT_EQ(tested::FileOpen(packet, kName).Take(), 0);
    for (const Step& step : steps) {
      outcomes.push_back({});
      Outcome& outcome = outcomes.back();
      switch (step.kind) {
        case Kind::kEof:
          outcome.value = checked::FileEof(packet);
          break;
        case Kind::kRead: {
          std::string bytes(step.value, '\0');
          outcome.value = tested::FileRead(packet, bytes.data(), step.value).Take();
          if (outcome.value == 0) outcome.bytes = bytes;
          break;
        }
        case Kind::kWrite: {
          std::string bytes = WrittenBytes(fake::File(kName), checked::FilePos(packet), step);
          outcome.value = tested::FileWrite(packet, bytes.data(), step.value).Take();
          break;
        }
        case Kind::kSeek:
          checked::FileSeek(packet, step.value);
          break;
        case Kind::kPos:
          outcome.value = static_cast<int32_t>(checked::FilePos(packet));
          break;
      }
    }
    checked::FileClose(packet);
  });
  // A fatal error ended the script in its last operation.
  if (status != -1 && !outcomes.empty()) outcomes.back() = {status, ""};
  return outcomes;
}

void Prepare(const System& system, const std::string& file) {
  fake::ResetAll();
  fake::Platform().file_calls = system.calls;
  fake::Platform().block_capacity = system.block;
  fake::Platform().block_in_reach = system.in_reach;
  fake::File(kName) = file;
}

struct Script {
  const char* name;
  uint32_t size;
  std::vector<Step> steps;
};

void PrintTo(const Script& script, std::ostream* out) {
  *out << script.name;
}

// A walk as the walker makes it: the end test, a length field, the
// position, the message, a seek back, the message written, a seek on.
std::vector<Step> Walk(const std::vector<uint32_t>& messages, char change) {
  std::vector<Step> steps;
  uint32_t at = 0;
  for (uint32_t length : messages) {
    steps.insert(steps.end(), {Eof(), Read(4), Pos(), Read(length), Seek(at + 4),
                               Write(length, change), Seek(at + 4 + length)});
    at += 4 + length;
  }
  steps.push_back(Eof());
  return steps;
}

const Script kScripts[] = {
    {"WalkOfMessagesAcrossBlocks", 200, Walk({20, 30, 10, 60, 40, 5, 15}, 'X')},
    {"WalkWritingNothingNew", 200, Walk({20, 30, 10, 60, 40, 5, 15}, 0)},
    {"WalkOfOneByteMessages", 12, Walk({1, 1, 1}, 'Y')},
    {"ReadsBeforeTheFirstEndTest", 100, {Read(10), Read(30), Pos(), Eof(), Read(30)}},
    {"ReadPastTheEndComesShort", 100, {Eof(), Seek(90), Read(20), Pos(), Eof()}},
    {"ReadLargerThanTheBlock", 300, {Eof(), Read(150), Read(10), Pos()}},
    {"ReadAtTheBlocksLastByteAndOn", 200, {Eof(), Read(63), Read(2), Read(64), Read(70)}},
    // A read that the block holds the start of, then one back into the block:
    // where the block read for the rest comes back short (as the short block
    // reads below make it), the block's memory holds what that read brought.
    {"ReadOnAndBackIntoTheBlock", 200, {Eof(), Read(4), Read(20), Seek(2), Read(4)}},
    // Each read ends where the one before began: the system's position after
    // a transfer is where the transfer ended, not where a read back would go.
    {"ReadBackwardsFromTheEnd",
     100,
     {Eof(), Seek(90), Read(10), Seek(80), Read(10), Seek(70), Read(10)}},
    {"SeekBackIntoWhatWasWritten",
     200,
     {Eof(), Read(40), Seek(10), Write(20, 'Z'), Seek(5), Read(40), Read(40)}},
    {"WriteBeforeTheBlockThenReadOn",
     200,
     {Eof(), Seek(100), Read(20), Seek(50), Write(70, 'Q'), Read(30), Seek(0), Read(130)}},
    {"WritePastTheEndGrowsTheFile",
     50,
     {Eof(), Seek(40), Read(10), Write(30, 'G'), Eof(), Pos(), Seek(45), Read(35), Eof()}},
    {"SeekBeyondTheEnd", 50, {Eof(), Seek(4000000000u), Eof(), Pos(), Read(1)}},
    {"EmptyFile", 0, {Eof(), Read(4), Eof()}},
};

class ByteFileScript : public ::testing::TestWithParam<Script> {};

// Every operation as on a plain file, on every system.
TEST_P(ByteFileScript, GivesWhatAPlainFileGives) {
  const Script& script = GetParam();
  const std::string file = Pattern(script.size);
  std::string expected_file;
  std::vector<Outcome> expected = Model(file, script.steps, -1, expected_file);
  for (const System& system : kSystems) {
    SCOPED_TRACE(system.name);
    Prepare(system, file);
    EXPECT_EQ(RunScript(script.steps), expected);
    EXPECT_EQ(fake::File(kName), expected_file);
  }
}

TEST_P(ByteFileScript, AFailedCallShowsOnlyInTheOperationThatMadeIt) {
  const Script& script = GetParam();
  const std::string file = Pattern(script.size);
  for (const System& system : kSystems) {
    SCOPED_TRACE(system.name);
    Prepare(system, file);
    RunScript(script.steps);
    const std::vector<fake::Call> clean = fake::Platform().calls;
    for (size_t failing = 0; failing < clean.size(); ++failing) {
      const fake::Call& call = clean[failing];
      if (call.op == fake::Op::kOpen || call.op == fake::Op::kClose) continue;
      SCOPED_TRACE("call " + std::to_string(failing));
      Prepare(system, file);
      size_t made = 0;
      fake::Platform().inject = [&made, failing](const fake::Call&) {
        return made++ == failing ? kInjected : 0;
      };
      std::vector<Outcome> got = RunScript(script.steps);
      // The operation that met the failure, if any shows it.
      int shown = -1;
      for (size_t i = 0; i < got.size(); ++i) {
        bool injected = got[i].value == kInjected && script.steps[i].kind != Kind::kPos;
        if (injected) shown = static_cast<int>(i);
      }
      std::string expected_file;
      std::vector<Outcome> expected = Model(file, script.steps, shown, expected_file);
      // A block read, and a seek that puts the system's position where it
      // goes, are tried again as the exact read.
      bool block_read = call.op == fake::Op::kReadBlock ||
                        (call.op == fake::Op::kSeek && failing + 1 < clean.size() &&
                         clean[failing + 1].op == fake::Op::kReadBlock);
      if (block_read) {
        EXPECT_EQ(shown, -1) << "a failed block read showed";
      } else {
        EXPECT_NE(shown, -1) << "a failed call went unseen";
      }
      EXPECT_EQ(got, expected);
      EXPECT_EQ(fake::File(kName), expected_file);
    }
  }
}

TEST_P(ByteFileScript, AShortBlockReadShowsNowhere) {
  const Script& script = GetParam();
  const std::string file = Pattern(script.size);
  std::string expected_file;
  std::vector<Outcome> expected = Model(file, script.steps, -1, expected_file);
  for (const System& system : kSystems) {
    for (uint32_t most : {0u, 1u, 7u}) {
      SCOPED_TRACE(std::string(system.name) + ", block reads of at most " + std::to_string(most));
      Prepare(system, file);
      fake::Platform().cut = [most](const fake::Call& call) {
        return call.op == fake::Op::kReadBlock ? most : UINT32_MAX;
      };
      EXPECT_EQ(RunScript(script.steps), expected);
      EXPECT_EQ(fake::File(kName), expected_file);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ByteFileScript, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<Script>& info) {
                           return std::string(info.param.name);
                         });

// The calls a walk costs: one block read per block, one write per message
// and nothing for a seek, a position or an end test after the first; on a
// seeking system one seek before each write. Writes carry only the changed
// bytes where the block is in reach, a write that changes nothing its first
// byte.
TEST(ByteFileCalls, AWalkMakesOneReadPerBlockAndOneWritePerMessage) {
  const std::vector<uint32_t> messages = {20, 30, 10, 60, 40, 5, 15};  // 180 bytes
  for (const System& system : kSystems) {
    for (char change : {'X', '\0'}) {
      SCOPED_TRACE(std::string(system.name) + (change != 0 ? ", changing" : ", unchanged"));
      Prepare(system, Pattern(4 * 7 + 180));
      // The whole file in one block: every write lies under it.
      if (system.block != 0) fake::Platform().block_capacity = 256;
      RunScript(Walk(messages, change));
      size_t block_reads = 0;
      size_t reads = 0;
      size_t seeks = 0;
      size_t sizes = 0;
      std::vector<uint32_t> writes;
      for (const fake::Call& call : fake::Platform().calls) {
        block_reads += call.op == fake::Op::kReadBlock;
        reads += call.op == fake::Op::kRead;
        seeks += call.op == fake::Op::kSeek;
        sizes += call.op == fake::Op::kSize;
        if (call.op == fake::Op::kWrite) writes.push_back(call.count);
      }
      EXPECT_EQ(sizes, 1u);
      ASSERT_EQ(writes.size(), messages.size());
      if (system.block == 0) {
        EXPECT_EQ(block_reads, 0u);
        EXPECT_EQ(reads, 2 * messages.size());
      } else {
        EXPECT_EQ(reads, 0u);
        EXPECT_EQ(block_reads, 1u);
      }
      if (system.calls == fake::FileCalls::kSeeking) {
        // Back from the end after the size, and before each write.
        EXPECT_EQ(seeks, messages.size() + 1);
      } else {
        EXPECT_EQ(seeks, 0u);
      }
      for (size_t i = 0; i < messages.size(); ++i) {
        uint32_t middle = messages[i] - 2 * (messages[i] / 3);
        uint32_t expected = messages[i];
        if (system.block != 0 && system.in_reach) expected = change != 0 ? middle : 1;
        EXPECT_EQ(writes[i], expected) << "message " << i;
      }
    }
  }
}

// On a seeking system a transfer where the last one ended needs no seek:
// the blocks of a file read from start to end take one seek, back from the
// end after the size.
TEST(ByteFileCalls, ReadsOnFromTheLastTransferMakeNoSeek) {
  for (const System& system : kSystems) {
    if (system.calls != fake::FileCalls::kSeeking) continue;
    SCOPED_TRACE(system.name);
    Prepare(system, Pattern(200));
    RunScript({Eof(), Read(40), Read(40), Read(40), Read(40), Read(40)});
    size_t block_reads = 0;
    size_t seeks = 0;
    for (const fake::Call& call : fake::Platform().calls) {
      block_reads += call.op == fake::Op::kReadBlock;
      seeks += call.op == fake::Op::kSeek;
    }
    EXPECT_GT(block_reads, 3u);
    EXPECT_EQ(seeks, 1u);
  }
}

// A file closed and another opened on its handle's number is read afresh,
// not from the first one's block.
TEST(ByteFileCalls, AClosedFilesBlockServesNoOtherFile) {
  for (const System& system : kSystems) {
    SCOPED_TRACE(system.name);
    Prepare(system, Pattern(100));
    fake::File("Q") = std::string(100, 'q');
    std::string first(10, '\0');
    std::string second(10, '\0');
    int32_t handles[2] = {-1, -2};
    fake::Run([&] {
      ByteFile file;
      ASSERT_EQ(tested::FileOpen(file, kName).Take(), 0);
      handles[0] = file.handle;
      EXPECT_FALSE(checked::FileEof(file));
      EXPECT_EQ(tested::FileRead(file, first.data(), 10).Take(), 0);
      checked::FileClose(file);
      ASSERT_EQ(tested::FileOpen(file, "Q").Take(), 0);
      handles[1] = file.handle;
      EXPECT_FALSE(checked::FileEof(file));
      EXPECT_EQ(tested::FileRead(file, second.data(), 10).Take(), 0);
    });
    EXPECT_EQ(handles[0], handles[1]);
    EXPECT_EQ(first, Pattern(10));
    EXPECT_EQ(second, std::string(10, 'q'));
  }
}

}  // namespace
