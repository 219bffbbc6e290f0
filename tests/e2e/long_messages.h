// Messages of 64 KB and more, each followed by a short one whose From line
// the default rewrites: the walker must measure the long one through every
// byte of its length field to find the next record. Shared by the walker's
// unit test, the end-to-end tests of quib and quib2, the DOSBox cases of
// QUIB.EXE and the OS/2 emulator's test of QUIB2.EXE, which each expect the
// same bytes.
#pragma once

#include <stdint.h>

#include <string>

#include "gtest/gtest.h"
#include "tests/e2e/harness.h"

namespace long_messages {

// Lengths of the long messages, most significant byte first: the largest
// that fits in two bytes, then ones whose third byte is 1 and 2.
struct Length {
  const char* name;
  uint32_t length;
  bool from_line;  // whether the long message has a From line of its own
};
inline constexpr Length kLengths[] = {
    {"0000FFFF", 0x0000FFFF, true},
    {"00010000", 0x00010000, false},
    {"00011170", 0x00011170, true},
    {"00020000", 0x00020000, false},
};
// A little over 16 MB, with four different bytes none of which is zero.
inline constexpr Length kOver16Megabytes = {"01020304", 0x01020304, true};

// The configuration, CR LF lines as a DOS editor leaves them: every message
// gets the default, and no status line goes to the screen.
inline std::string Config() {
  return "DEFAULT \"New <new@example.org>\"\r\nWRITEVIDIO \"no\"\r\n";
}

// A long message of exactly `length` bytes. Its body is lines of 63
// letters, each line's letter the next in the alphabet, so that a shifted
// or overwritten part shows.
inline std::string Long(uint32_t length, bool from_line) {
  std::string message = from_line
                            ? "From: Long Writer <long.writer@example.invalid>\nSubject: long\n\n"
                            : "Subject: long, no From line\n\n";
  message.reserve(length + 64);
  for (char letter = 'a'; message.size() < length; letter = letter == 'z' ? 'a' : letter + 1) {
    message.append(63, letter);
    message += '\n';
  }
  message.resize(length);
  return message;
}

// The long message after a run: only its From line is rewritten, the 20
// characters that the new value is shorter filled with blanks.
inline std::string LongAfter(uint32_t length, bool from_line) {
  std::string message = Long(length, from_line);
  if (from_line) {
    const std::string line = "From: New <new@example.org>" + std::string(20, ' ');
    message.replace(0, line.size(), line);
  }
  return message;
}

// The message after a long one, and what a run makes of it.
inline std::string Follower(const std::string& name) {
  return "From: Old Follower <old.follower@example.invalid>\nSubject: " + name + "\n\nBody.\n";
}
inline std::string FollowerAfter(const std::string& name) {
  return "From: New <new@example.org>" + std::string(22, ' ') + "\nSubject: " + name +
         "\n\nBody.\n";
}

// Byte for byte, without printing megabytes: on a difference, the sizes
// and the bytes around the first differing one.
inline ::testing::AssertionResult SameBytes(const std::string& actual,
                                            const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t i = 0;
  while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
  size_t from = i < 40 ? 0 : i - 40;
  return ::testing::AssertionFailure()
         << "sizes " << actual.size() << " and " << expected.size() << " (expected), first "
         << "difference at " << i
         << "\n  actual:   " << ::testing::PrintToString(actual.substr(from, 80))
         << "\n  expected: " << ::testing::PrintToString(expected.substr(from, 80));
}

// Runs quib and quib2 on both packets, each holding a long message of
// `length` and a message after it, and checks them byte for byte.
inline void ExpectMessageAfterLongOneRewritten(const Length& length) {
  const std::string kPackets[] = {"NEWS", "MAIL"};
  std::string before[2];
  std::string after[2];
  {
    const std::string message = Long(length.length, length.from_line);
    const std::string rewritten = LongAfter(length.length, length.from_line);
    for (int i = 0; i < 2; ++i) {
      before[i] = e2e::Packet({message, Follower(kPackets[i])});
      after[i] = e2e::Packet({rewritten, FollowerAfter(kPackets[i])});
    }
  }
  for (e2e::Program program : e2e::kBothPrograms) {
    SCOPED_TRACE(e2e::ProgramName(program) + std::string(", length ") + length.name);
    e2e::TempBase base;
    base.WriteFile(std::string("vesk/") + e2e::ProgramName(program) + ".cfg", Config());
    for (int i = 0; i < 2; ++i) base.WriteFile("replies/" + kPackets[i] + ".MSG", before[i]);

    e2e::RunResult run = base.Run(program, {.env = base.LogdirEnv(), .stdout_path = "/dev/null"});

    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, "");
    for (int i = 0; i < 2; ++i)
      EXPECT_TRUE(SameBytes(base.ReadFile("replies/" + kPackets[i] + ".MSG"), after[i]))
          << kPackets[i];
  }
}

}  // namespace long_messages
