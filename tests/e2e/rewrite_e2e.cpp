// End-to-end tests of the From-line rewriting in both programs: a
// configuration with rules, an anchored rule, a default with a pattern and a
// pad header, two packets, and the exact packet bytes and status lines that
// a run leaves. Every pattern has one alternative, so the results do not
// depend on the clock.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e/harness.h"

namespace {

using e2e::kBothPrograms;
using e2e::Packet;
using e2e::Program;
using e2e::ProgramName;
using e2e::RunResult;
using e2e::TempBase;

std::string Config(const std::string& extra_lines) {
  return "; Quib configuration for the rewrite tests\r\n"
         "PAD-HEADER \"X-Pad: \"\r\n"
         "DEFAULT \"Dee <dee@#.example>\"\r\n"
         "PATTERN \"#|home\"\r\n"
         "\"Newsgroups: alt.test\"::\"Ann <ann@news.example>\"\r\n"
         "\"^To: list@\"::\"Lister <l@list.example>\"\r\n" +
         extra_lines;
}

// News: a rule with the pad header below; a default that does not fit.
const std::vector<std::string> kNews = {
    "Newsgroups: alt.test\nFrom: Somebody Else <someone@old.example>\nSubject: hi\n"
    "X-Pad: pad\nMessage-ID: <n1@x>\n\nBody one.\n",
    "Newsgroups: comp.misc\nFrom: a@b.c\nSubject: s\n\nBody two.\n",
};
const std::vector<std::string> kNewsAfter = {
    "Newsgroups: alt.test\nFrom: Ann <ann@news.example>\nSubject: hi\n"
    "X-Pad: pad             \nMessage-ID: <n1@x>\n\nBody one.\n",
    kNews[1],
};

// Mail: the anchored rule on a later line, without a pad header; the same
// line first in the header, where the anchored rule cannot match, with the
// pad header in other letter case.
const std::vector<std::string> kMail = {
    "From: Old Name <old.name@mail.example>\nTo: list@list.example\nSubject: x\n\nB\n",
    "To: list@list.example\nFrom: Old Name <old.name@mail.example>\nx-pad: here\n"
    "Subject: y\n\nB\n",
};
const std::vector<std::string> kMailAfter = {
    "From: Lister <l@list.example>         \nTo: list@list.example\nSubject: x\n\nB\n",
    "To: list@list.example\nFrom: Dee <dee@home.example>\nx-pad: here          \n"
    "Subject: y\n\nB\n",
};

std::string Banner(Program program) {
  return program == Program::kQuib ? " -*= Vesk! Quib! [DOS] 1.5 =*-\r\n"
                                   : " -*= Vesk! Quib! [OS2] 1.5 =*-\r\n";
}

const std::string kStatusLines =
    "Newsgroups: alt.test      -=> Ann <ann@news.example>\r\n"
    "** Not enough FROM space for \"Dee <dee@home.example>\"!!\r\n"
    "To: list@list.example     -=> Lister <l@list.example>\r\n"
    "* Default *               -=> Dee <dee@#.example>\r\n";

void LayOut(const TempBase& base, Program program, const std::string& config) {
  base.WriteFile(std::string("vesk/") + ProgramName(program) + ".cfg", config);
  base.WriteFile("replies/NEWS.MSG", Packet(kNews));
  base.WriteFile("replies/MAIL.MSG", Packet(kMail));
}

TEST(E2eRewrite, RewritesBothPacketsAndReportsEachMessage) {
  for (Program program : kBothPrograms) {
    TempBase base;
    LayOut(base, program, Config("WRITEVIDIO \"no\"\r\n"));
    RunResult run = base.Run(program, {.env = base.LogdirEnv()});
    EXPECT_EQ(run.exit_code, 0) << ProgramName(program);
    EXPECT_EQ(run.out, Banner(program) + kStatusLines) << ProgramName(program);
    EXPECT_EQ(run.err, "") << ProgramName(program);
    EXPECT_EQ(base.ReadFile("replies/NEWS.MSG"), Packet(kNewsAfter)) << ProgramName(program);
    EXPECT_EQ(base.ReadFile("replies/MAIL.MSG"), Packet(kMailAfter)) << ProgramName(program);
  }
}

TEST(E2eRewrite, StatusLinesOffStillRewrites) {
  for (Program program : kBothPrograms) {
    TempBase base;
    LayOut(base, program, Config("WRITESTDOUT \"No\"\r\nWRITEVIDIO \"no\"\r\n"));
    RunResult run = base.Run(program, {.env = base.LogdirEnv()});
    EXPECT_EQ(run.exit_code, 0) << ProgramName(program);
    EXPECT_EQ(run.out, Banner(program)) << ProgramName(program);
    EXPECT_EQ(base.ReadFile("replies/NEWS.MSG"), Packet(kNewsAfter)) << ProgramName(program);
    EXPECT_EQ(base.ReadFile("replies/MAIL.MSG"), Packet(kMailAfter)) << ProgramName(program);
  }
}

// A second run finds the values it wrote: the rules give the same From
// values again, and the values that now fit exactly stay as they are.
TEST(E2eRewrite, ASecondRunKeepsTheRewrittenPackets) {
  for (Program program : kBothPrograms) {
    TempBase base;
    LayOut(base, program, Config("WRITEVIDIO \"no\"\r\n"));
    ASSERT_EQ(base.Run(program, {.env = base.LogdirEnv()}).exit_code, 0);
    RunResult again = base.Run(program, {.env = base.LogdirEnv()});
    EXPECT_EQ(again.exit_code, 0) << ProgramName(program);
    EXPECT_EQ(again.out, Banner(program) + kStatusLines) << ProgramName(program);
    EXPECT_EQ(base.ReadFile("replies/NEWS.MSG"), Packet(kNewsAfter)) << ProgramName(program);
    EXPECT_EQ(base.ReadFile("replies/MAIL.MSG"), Packet(kMailAfter)) << ProgramName(program);
  }
}

// Rule lines past the 65th take no entry: a message that only the 66th or
// a later rule matches gets the default, one that the 65th matches gets
// that rule's value.
TEST(E2eRewrite, RuleLinesPastThe65thMatchNothing) {
  std::string config = "DEFAULT \"Dee <dee@default.example>\"\r\nWRITEVIDIO \"no\"\r\n";
  for (int i = 1; i <= 70; ++i) {
    std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    config += "\"X-Key: k" + n + "\"::\"Rule " + n + " <r" + n + "@example.org>\"\r\n";
  }
  auto message = [](const std::string& key, std::string value) {
    value.resize(40, ' ');
    return "X-Key: " + key + "\nFrom: " + value + "\nSubject: s\n\nBody.\n";
  };
  const std::string old_value(40, 'o');
  for (Program program : kBothPrograms) {
    SCOPED_TRACE(ProgramName(program));
    TempBase base;
    base.WriteFile(std::string("vesk/") + ProgramName(program) + ".cfg", config);
    base.WriteFile("replies/NEWS.MSG", Packet({message("k65", old_value), message("k66", old_value),
                                               message("k70", old_value)}));

    RunResult run = base.Run(program, {.env = base.LogdirEnv()});

    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, Banner(program) +
                           "X-Key: k65                -=> Rule 65 <r65@example.org>\r\n"
                           "* Default *               -=> Dee <dee@default.example>\r\n"
                           "* Default *               -=> Dee <dee@default.example>\r\n");
    EXPECT_EQ(base.ReadFile("replies/NEWS.MSG"),
              Packet({message("k65", "Rule 65 <r65@example.org>"),
                      message("k66", "Dee <dee@default.example>"),
                      message("k70", "Dee <dee@default.example>")}));
  }
}

// With the clock frozen at 03:04:05.00 the DOS flavour's seed is
// 5 * 2^24 + 0 * 2^16 + 3 * 2^8 + 4, and the generator's draws for four
// alternatives give Bob, Ann, Dee, Cy, Ann, Bob: two per message, in packet
// order, also for the refused message. At 03:04:05.37 the hundredths add
// 37 * 2^16 and the draws are Bob, Dee, Dee, Ann, Ann, Ann.
TEST(E2eRewrite, FrozenClockGivesTheGeneratorsChoices) {
  QUIB_E2E_NEEDS_FAKETIME();
  struct Case {
    const char* clock;
    const char* refused;
    const char* news;
    const char* mail;
  };
  for (const Case& c : {Case{"2024-01-02 03:04:05", "Bob-Ann", "Dee-Cy", "Ann-Bob"},
                        Case{"2024-01-02 03:04:05.37", "Bob-Dee", "Dee-Ann", "Ann-Ann"}}) {
    SCOPED_TRACE(c.clock);
    TempBase base;
    base.WriteFile("vesk/quib.cfg",
                   "DEFAULT \"#-#@example.org\"\r\nPATTERN \"#|Ann|Bob|Cy|Dee\"\r\n"
                   "WRITEVIDIO \"no\"\r\n");
    const std::string roomy = "From: somebody@somewhere.example.org\nX: y\n\nB\n";
    base.WriteFile("replies/NEWS.MSG", Packet({"From: a@b\nX: y\n\nB\n", roomy}));
    base.WriteFile("replies/MAIL.MSG", Packet({roomy}));
    RunResult run = base.Run(Program::kQuib,
                             {.env = {"LOGDIR=" + base.Base(), "TZ=UTC0"}, .frozen_time = c.clock});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, Banner(Program::kQuib) + "** Not enough FROM space for \"" + c.refused +
                           "@example.org\"!!\r\n"
                           "* Default *               -=> #-#@example.org\r\n"
                           "* Default *               -=> #-#@example.org\r\n");
    auto rewritten = [&roomy](const std::string& value) {
      std::string line = "From: " + value + "@example.org";
      line.resize(roomy.find('\n'), ' ');
      return line + roomy.substr(roomy.find('\n'));
    };
    EXPECT_EQ(base.ReadFile("replies/NEWS.MSG"),
              Packet({"From: a@b\nX: y\n\nB\n", rewritten(c.news)}));
    EXPECT_EQ(base.ReadFile("replies/MAIL.MSG"), Packet({rewritten(c.mail)}));
  }
}

// Unfrozen, the seed follows the clock (quib: the time of day to the
// hundredth; quib2: the milliseconds since boot): two runs a few hundredths
// apart draw differently. Sixteen draws from ten alternatives leave no room
// for chance.
TEST(E2eRewrite, RunsAtDifferentTimesDrawDifferently) {
  const std::string message = "From: " + std::string(24, 'o') + "\nX: y\n\nB\n";
  for (Program program : kBothPrograms) {
    SCOPED_TRACE(ProgramName(program));
    TempBase base;
    base.WriteFile(std::string("vesk/") + ProgramName(program) + ".cfg",
                   "DEFAULT \"################\"\r\nPATTERN \"#|0|1|2|3|4|5|6|7|8|9\"\r\n"
                   "WRITEVIDIO \"no\"\r\n");
    std::vector<std::string> drawn;
    for (int run = 0; run < 2; ++run) {
      base.WriteFile("replies/NEWS.MSG", Packet({message}));
      ASSERT_EQ(base.Run(program, {.env = base.LogdirEnv()}).exit_code, 0);
      drawn.push_back(base.ReadFile("replies/NEWS.MSG").substr(4 + 6, 16));
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    EXPECT_NE(drawn[0], drawn[1]);
  }
}

// In a time zone that counts leap seconds the clock can read 23:59:60; quib
// takes it for the minute's last second, as the DOS clock knows no 60th:
// the seed, and so every draw, is that of 23:59:59.
TEST(E2eRewrite, LeapSecondCountsAsTheMinutesLastSecond) {
  QUIB_E2E_NEEDS_FAKETIME();
  QUIB_E2E_NEEDS(std::filesystem::exists("/usr/share/zoneinfo/right/UTC"),
                 "the time zone right/UTC is missing", "tzdata");
  const std::string message = "From: " + std::string(24, 'o') + "\nX: y\n\nB\n";
  TempBase base;
  base.WriteFile("vesk/quib.cfg",
                 "DEFAULT \"################\"\r\nPATTERN \"#|0|1|2|3|4|5|6|7|8|9\"\r\n");
  std::vector<std::string> drawn;
  for (const char* clock : {"2016-12-31 23:59:60", "2016-12-31 23:59:59"}) {
    base.WriteFile("replies/NEWS.MSG", Packet({message}));
    RunResult run = base.Run(
        Program::kQuib, {.env = {"LOGDIR=" + base.Base(), "TZ=right/UTC"}, .frozen_time = clock});
    ASSERT_EQ(run.exit_code, 0) << clock;
    drawn.push_back(base.ReadFile("replies/NEWS.MSG"));
  }
  EXPECT_EQ(drawn[0], drawn[1]);
}

}  // namespace
