// End-to-end tests of the driver and the packet walker in both programs:
// which base directory is walked, how packet names are found, which packets
// are skipped, and how a fatal error ends the run.
//
// Whether a packet was walked shows in its modification time: the walker
// writes every message back, even unchanged. The packets hold messages
// without a From line, which a run leaves byte for byte as they were; only
// the messages after long ones have From lines, to show that the walk
// reached them.
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/long_messages.h"

namespace {

using e2e::kBothPrograms;
using e2e::Packet;
using e2e::Program;
using e2e::ProgramName;
using e2e::RunResult;
using e2e::TempBase;

const std::string kNoBaseLine = "ERROR: no LOGDIR or HOME environmental variable set.\r\n";

std::string Message(const std::string& subject) {
  return "Subject: " + subject + "\nMessage-ID: <" + subject + "@example>\n\nBody of " + subject +
         ".\n";
}

// A message of exactly `length` bytes, without a From line.
std::string MessageOfLength(size_t length) {
  std::string message = "Subject: long\n\n";
  message.resize(length, 'x');
  return message;
}

std::string NewsPacket() {
  return Packet({Message("news one"), Message("news two")});
}
std::string MailPacket() {
  return Packet({Message("mail one")});
}

// A packet that ends two bytes into its second length field: walking it ends
// the program with run-time error 100.
std::string PacketEndingInLengthField() {
  return Packet({Message("first")}) + std::string("\0\0", 2);
}

// Both packets below `dir` (relative to the base; "" for the base itself),
// aged so that a walk shows.
void LayOutReader(const TempBase& base, const std::string& dir) {
  std::string prefix = dir.empty() ? "" : dir + "/";
  base.WriteFile(prefix + "replies/NEWS.MSG", NewsPacket());
  base.WriteFile(prefix + "replies/MAIL.MSG", MailPacket());
  base.Age(prefix + "replies/NEWS.MSG");
  base.Age(prefix + "replies/MAIL.MSG");
}

// Both packets below `dir` were walked (or both left alone), and neither
// changed a byte.
void ExpectWalked(const TempBase& base, const std::string& dir, bool walked) {
  std::string prefix = dir.empty() ? "" : dir + "/";
  EXPECT_EQ(base.WrittenSinceAged(prefix + "replies/NEWS.MSG"), walked) << prefix << "NEWS.MSG";
  EXPECT_EQ(base.WrittenSinceAged(prefix + "replies/MAIL.MSG"), walked) << prefix << "MAIL.MSG";
  EXPECT_EQ(base.ReadFile(prefix + "replies/NEWS.MSG"), NewsPacket());
  EXPECT_EQ(base.ReadFile(prefix + "replies/MAIL.MSG"), MailPacket());
}

TEST(E2eBaseDirectory, LogdirWinsAndHomeStandsInWhenLogdirIsUnsetOrEmpty) {
  struct Case {
    const char* name;
    const char* logdir;  // nullptr: not in the environment; else a directory below the base
    const char* home;
    const char* walked;
  };
  const Case cases[] = {
      {"both set", "a", "b", "a"},
      {"only LOGDIR", "a", nullptr, "a"},
      {"only HOME", nullptr, "b", "b"},
      {"LOGDIR empty", "", "b", "b"},
  };
  for (const Case& c : cases) {
    for (Program program : kBothPrograms) {
      SCOPED_TRACE(std::string(c.name) + ", " + ProgramName(program));
      TempBase base;
      LayOutReader(base, "a");
      LayOutReader(base, "b");
      std::vector<std::string> env;
      if (c.logdir != nullptr) env.push_back("LOGDIR=" + (*c.logdir ? base.Path(c.logdir) : ""));
      if (c.home != nullptr) env.push_back("HOME=" + base.Path(c.home));

      RunResult run = base.Run(program, {.env = env});

      EXPECT_EQ(run.exit_code, 0);
      EXPECT_EQ(run.err, "");
      ExpectWalked(base, "a", std::string(c.walked) == "a");
      ExpectWalked(base, "b", std::string(c.walked) == "b");
    }
  }
}

TEST(E2eBaseDirectory, NeitherVariableGivesOnlyTheErrorLineAndExitCode12) {
  const std::vector<std::vector<std::string>> environments = {
      {},
      {"LOGDIR=", "HOME="},
      {"PATH=/usr/bin:/bin", "USER=someone", "HOMEDIR=/tmp", "LOGDIRX=/tmp"},
  };
  for (const auto& env : environments) {
    for (Program program : kBothPrograms) {
      SCOPED_TRACE(ProgramName(program) + std::string(", ") + std::to_string(env.size()) +
                   " entries");
      TempBase base;
      LayOutReader(base, "");
      base.ProgramFile(program);
      std::vector<std::string> files_before = base.ListFiles();

      RunResult run = base.Run(program, {.env = env});

      EXPECT_EQ(run.exit_code, 12);
      EXPECT_EQ(run.out, kNoBaseLine);
      EXPECT_EQ(run.err, "");
      ExpectWalked(base, "", false);
      EXPECT_EQ(base.ListFiles(), files_before);
    }
  }
}

TEST(E2eBaseDirectory, FailedErrorLineEndsWithRunTimeError101) {
  for (bool broken_pipe : {false, true}) {
    for (Program program : kBothPrograms) {
      SCOPED_TRACE(ProgramName(program) + std::string(broken_pipe ? ", broken pipe" : ", full"));
      TempBase base;
      e2e::RunOptions options;
      options.stdout_broken_pipe = broken_pipe;
      options.stdout_path = "/dev/full";

      RunResult run = base.Run(program, options);

      EXPECT_EQ(run.signal, 0);
      EXPECT_EQ(run.exit_code, 101);
      if (program == Program::kQuib2) {
        EXPECT_TRUE(
            std::regex_match(run.err, std::regex("Runtime error 101 at [0-9A-F]{8} TID=1\\.\r\n")))
            << run.err;
      }
    }
  }
}

TEST(E2eBaseDirectory, TrailingSeparatorOrBackslashesNameTheSameDirectory) {
  for (Program program : kBothPrograms) {
    TempBase base;
    std::string dir = base.Path("reader");
    std::string dos_form = dir;
    for (char& ch : dos_form)
      if (ch == '/') ch = '\\';
    for (const std::string& logdir : {dir, dir + "\\", dir + "/", dos_form, dos_form + "\\"}) {
      SCOPED_TRACE(ProgramName(program) + std::string(", LOGDIR=") + logdir);
      LayOutReader(base, "reader");

      RunResult run = base.Run(program, {.env = {"LOGDIR=" + logdir}});

      EXPECT_EQ(run.exit_code, 0);
      EXPECT_EQ(run.err, "");
      ExpectWalked(base, "reader", true);
    }
  }
}

TEST(E2ePacketNames, FoundInAnyLetterCaseWithTheExactNamePreferred) {
  struct Case {
    std::vector<std::string> files;  // packets laid out, relative to the base
    std::string walked;              // the one that is walked; "" for none
  };
  const Case cases[] = {
      {{"REPLIES/news.msg"}, "REPLIES/news.msg"},
      {{"Replies/News.Msg"}, "Replies/News.Msg"},
      {{"replies/news.msg", "replies/NEWS.MSG"}, "replies/NEWS.MSG"},
      {{"replies/nEWS.MSG", "replies/News.msg"}, "replies/News.msg"},
      {{"Replies/NEWS.MSG", "REPLIES/news.msg"}, "REPLIES/news.msg"},
      {{"replies/NEWS.MSG.OLD", "replies/NEWS.MS"}, ""},
  };
  for (const Case& c : cases) {
    for (Program program : kBothPrograms) {
      SCOPED_TRACE(ProgramName(program) + std::string(", ") + c.files.front() + " ...");
      TempBase base;
      for (const auto& file : c.files) {
        base.WriteFile(file, NewsPacket());
        base.Age(file);
      }

      RunResult run = base.Run(program, {.env = base.LogdirEnv()});

      EXPECT_EQ(run.exit_code, 0);
      for (const auto& file : c.files) {
        EXPECT_EQ(base.WrittenSinceAged(file), file == c.walked) << file;
        EXPECT_EQ(base.ReadFile(file), NewsPacket()) << file;
      }
    }
  }
}

TEST(E2ePackets, StayByteIdenticalWhateverTheirRecords) {
  struct Case {
    const char* name;
    std::string news;
    bool news_written;
  };
  const Case cases[] = {
      {"messages of every size",
       Packet({Message("one"), "", std::string("Subject: zero\0byte\n\nbody\n", 25),
               MessageOfLength(8191), MessageOfLength(8192), MessageOfLength(10000),
               Message("after the big ones")}),
       true},
      {"empty packet", "", false},
      {"last record runs past the end", Packet({Message("one")}) + e2e::LengthField(100) + "short",
       true},
      {"long record runs past the end", e2e::LengthField(20000) + MessageOfLength(9000), true},
      {"negative length", Packet({Message("one")}) + e2e::LengthField(0x80000000u) + "tail", true},
      {"zero length at the end", Packet({Message("one"), ""}), true},
  };
  for (const Case& c : cases) {
    for (Program program : kBothPrograms) {
      SCOPED_TRACE(ProgramName(program) + std::string(", ") + c.name);
      TempBase base;
      base.WriteFile("replies/NEWS.MSG", c.news);
      base.WriteFile("replies/MAIL.MSG", MailPacket());
      base.Age("replies/NEWS.MSG");
      base.Age("replies/MAIL.MSG");

      RunResult run = base.Run(program, {.env = base.LogdirEnv()});

      EXPECT_EQ(run.exit_code, 0);
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(base.ReadFile("replies/NEWS.MSG"), c.news);
      EXPECT_EQ(base.WrittenSinceAged("replies/NEWS.MSG"), c.news_written);
      EXPECT_EQ(base.ReadFile("replies/MAIL.MSG"), MailPacket());
      EXPECT_TRUE(base.WrittenSinceAged("replies/MAIL.MSG"));
    }
  }
}

// In both packets a message of 64 KB or more, then one that the default
// rewrites: the walk reaches the second only when it measures the first
// through every byte of its length field. The message of over 16 MB is
// among the huge packets' tests, which take seconds.
TEST(E2ePackets, MessageAfterALongOneIsRewritten) {
  for (const auto& length : long_messages::kLengths)
    long_messages::ExpectMessageAfterLongOneRewritten(length);
}

TEST(E2ePackets, ThoseThatCannotBeOpenedAreSkippedSilently) {
  struct Case {
    const char* name;
    bool news_is_directory;
    bool with_mail;
  };
  const Case cases[] = {
      {"no replies directory", false, false},
      {"news packet is a directory", true, true},
  };
  for (const Case& c : cases) {
    for (Program program : kBothPrograms) {
      SCOPED_TRACE(ProgramName(program) + std::string(", ") + c.name);
      TempBase base;
      if (c.news_is_directory) base.MakeDirectory("replies/NEWS.MSG");
      if (c.with_mail) {
        base.WriteFile("replies/MAIL.MSG", MailPacket());
        base.Age("replies/MAIL.MSG");
      }
      base.ProgramFile(program);
      std::vector<std::string> files_before = base.ListFiles();

      RunResult run = base.Run(program, {.env = base.LogdirEnv()});

      EXPECT_EQ(run.exit_code, 0);
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(base.ListFiles(), files_before);
      if (c.with_mail) {
        EXPECT_TRUE(base.WrittenSinceAged("replies/MAIL.MSG"));
        EXPECT_EQ(base.ReadFile("replies/MAIL.MSG"), MailPacket());
      }
    }
  }
}

// A write-back that fails at the file-size limit is a tested step: the
// walk of that packet ends quietly and the mail packet is walked still.
TEST(E2ePackets, WriteBackFailingAtTheFileSizeLimitEndsOnlyThatPacket) {
  const std::string news = Packet({Message("first"), MessageOfLength(6000), Message("third")});
  for (Program program : kBothPrograms) {
    SCOPED_TRACE(ProgramName(program));
    TempBase base;
    base.WriteFile("replies/NEWS.MSG", news);
    base.WriteFile("replies/MAIL.MSG", MailPacket());
    base.Age("replies/MAIL.MSG");

    RunResult run = base.Run(
        program, {.env = base.LogdirEnv(), .stdout_path = "/dev/null", .file_size_limit = 4096});

    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(base.ReadFile("replies/NEWS.MSG"), news);
    EXPECT_TRUE(base.WrittenSinceAged("replies/MAIL.MSG"));
  }
}

// A packet that is a pipe opens, but the walker cannot learn its position:
// a fatal seek error, numbered by each system (DOS 25, OS/2 132, negative).
TEST(E2ePackets, PacketThatIsAPipeEndsTheRunWithTheSeekError) {
  for (Program program : kBothPrograms) {
    SCOPED_TRACE(ProgramName(program));
    TempBase base;
    base.MakeDirectory("replies");
    ASSERT_EQ(mkfifo(base.Path("replies/NEWS.MSG").c_str(), 0600), 0);

    RunResult run = base.Run(program, {.env = base.LogdirEnv(), .timeout_seconds = 10});

    const int code = program == Program::kQuib ? 25 : -132;
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_code, code & 0xFF);
    std::string report = base.ReadFile(std::string(ProgramName(program)) + ".ERR");
    EXPECT_NE(report.find("Error Code:  " + std::to_string(code) + " at "), std::string::npos)
        << report;
  }
}

// A packet that is a device (here the null device, empty to read) holds no
// record: its walk ends at once, normally, and the mail packet follows.
TEST(E2ePackets, PacketThatIsADeviceHoldsNoRecord) {
  for (Program program : kBothPrograms) {
    SCOPED_TRACE(ProgramName(program));
    TempBase base;
    base.MakeDirectory("replies");
    std::filesystem::create_symlink("/dev/null", base.Path("replies/NEWS.MSG"));
    base.WriteFile("replies/MAIL.MSG", MailPacket());
    base.Age("replies/MAIL.MSG");

    RunResult run = base.Run(program, {.env = base.LogdirEnv()});

    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(base.WrittenSinceAged("replies/MAIL.MSG"));
    EXPECT_FALSE(base.Exists(std::string(ProgramName(program)) + ".ERR"));
  }
}

TEST(E2ePackets, ReadOnlyPacketIsSkippedSilently) {
  QUIB_E2E_NEEDS_UNPRIVILEGED_RUN();
  for (Program program : kBothPrograms) {
    SCOPED_TRACE(ProgramName(program));
    TempBase base;
    // Walking this packet would end the run with error 100.
    base.WriteFile("replies/NEWS.MSG", PacketEndingInLengthField());
    base.WriteFile("replies/MAIL.MSG", MailPacket());
    base.Age("replies/NEWS.MSG");
    base.Age("replies/MAIL.MSG");
    base.SetMode("replies/NEWS.MSG", 0444);

    RunResult run = base.Run(program, {.env = base.LogdirEnv(), .unprivileged = true});

    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(base.ReadFile("replies/NEWS.MSG"), PacketEndingInLengthField());
    EXPECT_FALSE(base.WrittenSinceAged("replies/NEWS.MSG"));
    EXPECT_TRUE(base.WrittenSinceAged("replies/MAIL.MSG"));
    EXPECT_FALSE(base.Exists(std::string(ProgramName(program)) + ".ERR"));
  }
}

TEST(E2eEnvironment, LowerCaseLogdirCountsForQuib2Only) {
  for (Program program : kBothPrograms) {
    SCOPED_TRACE(ProgramName(program));
    TempBase base;
    LayOutReader(base, "lower");
    LayOutReader(base, "home");
    bool quib2 = program == Program::kQuib2;

    RunResult with_home =
        base.Run(program, {.env = {"logdir=" + base.Path("lower"), "HOME=" + base.Path("home")}});
    EXPECT_EQ(with_home.exit_code, 0);
    ExpectWalked(base, "lower", quib2);
    ExpectWalked(base, "home", !quib2);

    LayOutReader(base, "lower");
    RunResult alone = base.Run(program, {.env = {"logdir=" + base.Path("lower")}});
    EXPECT_EQ(alone.exit_code, quib2 ? 0 : 12);
    if (!quib2) {
      EXPECT_EQ(alone.out, kNoBaseLine);
    }
    ExpectWalked(base, "lower", quib2);
  }
}

TEST(E2ePacketPaths, LongerThan79CharactersAreSkippedByQuibOnly) {
  const char kPacketName[] = "\\replies\\NEWS.MSG";
  for (size_t length : {79u, 80u, 140u}) {
    for (Program program : kBothPrograms) {
      SCOPED_TRACE(ProgramName(program) + std::string(", packet path of ") +
                   std::to_string(length));
      TempBase base;
      size_t fixed = base.Base().size() + 1 + sizeof kPacketName - 1;
      ASSERT_LT(fixed, length);
      std::string dir(length - fixed, 'd');
      // Walking this packet ends the run with error 100; skipping it ends
      // the run normally.
      base.WriteFile(dir + "/replies/NEWS.MSG", PacketEndingInLengthField());
      std::string logdir = base.Path(dir);
      ASSERT_EQ((logdir + kPacketName).size(), length);

      RunResult run = base.Run(program, {.env = {"LOGDIR=" + logdir}});

      bool walked = program == Program::kQuib2 || length <= 79;
      EXPECT_EQ(run.exit_code, walked ? 100 : 0);
      if (!walked) {
        EXPECT_EQ(base.ReadFile(dir + "/replies/NEWS.MSG"), PacketEndingInLengthField());
      }
    }
  }
}

// At the longest packet path each program walks (79 characters for quib, a
// whole 255-character text for quib2) every component is still found in any
// letter case: here all of them but the base directory's own differ from the
// names on disk.
TEST(E2ePacketPaths, LongestIsFoundInAnyLetterCase) {
  const char kPacketName[] = "\\replies\\NEWS.MSG";
  for (Program program : kBothPrograms) {
    SCOPED_TRACE(ProgramName(program));
    size_t length = program == Program::kQuib2 ? 255 : 79;
    TempBase base;
    size_t fixed = base.Base().size() + 1 + sizeof kPacketName - 1;
    ASSERT_LT(fixed, length);
    // Walking this packet ends the run with error 100.
    base.WriteFile(std::string(length - fixed, 'd') + "/REPLIES/news.msg",
                   PacketEndingInLengthField());
    std::string logdir = base.Path(std::string(length - fixed, 'D'));
    ASSERT_EQ((logdir + kPacketName).size(), length);

    RunResult run = base.Run(program, {.env = {"LOGDIR=" + logdir}});

    EXPECT_EQ(run.exit_code, 100);
  }
}

TEST(E2eFatalError, EachProgramWritesItsOwnRuntimeErrorLine) {
  for (Program program : kBothPrograms) {
    SCOPED_TRACE(ProgramName(program));
    TempBase base;
    base.WriteFile("replies/NEWS.MSG", PacketEndingInLengthField());
    base.WriteFile("replies/MAIL.MSG", MailPacket());
    base.Age("replies/MAIL.MSG");

    RunResult first = base.Run(program, {.env = base.LogdirEnv()});
    RunResult second = base.Run(program, {.env = base.LogdirEnv()});

    EXPECT_EQ(first.exit_code, 100);
    // The mail packet waits for the news packet, whose walk ended the run.
    EXPECT_FALSE(base.WrittenSinceAged("replies/MAIL.MSG"));
    std::string line;
    if (program == Program::kQuib) {
      EXPECT_EQ(first.err, "");
      size_t at = first.out.rfind("Runtime error");
      ASSERT_NE(at, std::string::npos) << first.out;
      line = first.out.substr(at);
      EXPECT_TRUE(
          std::regex_match(line, std::regex("Runtime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")))
          << line;
      EXPECT_EQ(line.find("0000:0000"), std::string::npos);
      EXPECT_EQ(second.out.substr(second.out.rfind("Runtime error")), line);
    } else {
      EXPECT_EQ(first.out.find("Runtime error"), std::string::npos) << first.out;
      line = first.err;
      EXPECT_TRUE(
          std::regex_match(line, std::regex("Runtime error 100 at [0-9A-F]{8} TID=1\\.\r\n")))
          << line;
      EXPECT_EQ(line.find("00000000"), std::string::npos);
      EXPECT_EQ(second.err, line);
    }
  }
}

}  // namespace
