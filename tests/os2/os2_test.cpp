// QUIB2.EXE, the real OS/2 program, run by the OS/2 emulator (2ine, under
// qemu-i386: this machine runs no 32-bit code of its own) beside the host
// quib2 on an identical copy of each case: exit code, standard output, the
// files and the error report must come out the same (the folders' paths and
// the addresses of fatal errors set aside). Further cases check what only
// the real program shows: the VIO screen and the shipped file.
//
// What the emulator cannot show is left out rather than imitated: sharing
// modes (it ignores them), processor exceptions (its handlers are stubs),
// exit codes above 255 (Linux keeps the low 8 bits), the system's own error
// numbers where OS/2 documents none (a failed DosWrite is 112 there but for
// a broken pipe, 109 as on OS/2, and a failed DosRead 30 for an
// input/output error, else 1), arguments that hold a blank (it quotes
// them, OS/2 passes the text as it is), the random draws under a frozen
// clock (its millisecond counter reads another clock than quib2's, so the
// seeds differ), and packet names that differ only in letter case (OS/2's
// file systems cannot hold two of them). The host's SIGKILL test and the
// packet that reaches past 4 GB (the comparison reads every file whole) are
// the host's alone.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "gtest/gtest.h"
#include "tests/e2e/block_end.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/long_messages.h"
#include "tests/os2/emulator_run.h"
#include "tests/os2/reader_fixture.h"
#include "tests/preview/streamed_report.h"

namespace {

namespace fs = std::filesystem;
using e2e::Packet;
using e2e::TempBase;
using os2_fixture::Config;
using os2_fixture::Reader;
using streamed::Lines;
using streamed::Message;

const char kProgram[] = "QUIB2.EXE";

struct Outcome {
  int exit_code = -1;
  std::string out;
  std::string err;
  std::string screen;  // the emulator's dump of the VIO screen; empty when never written
  std::map<std::string, std::string> files;  // every file below the folder but the program
};

struct Case {
  std::string name;
  // What both programs end with, so that two runs that never started do not
  // pass as alike.
  int exit_code = 0;
  std::vector<std::pair<std::string, std::string>> files;  // relative path, bytes
  // Environment entries; "@" in a value stands for the case folder.
  std::vector<std::pair<std::string, std::string>> env = {{"LOGDIR", "@\\base"}};
  std::vector<std::string> args{};
  unsigned screen_rows = 25;  // the emulator's screen
  // Empty: standard output is captured. Otherwise the file it goes to.
  std::string stdout_path{};
  // Standard output is a pipe whose reading end is closed (overrides
  // stdout_path).
  bool stdout_broken_pipe = false;
  std::vector<std::pair<std::string, unsigned>> modes{};  // set after laying out
  bool unprivileged = false;                              // run as user 65534: the modes apply
  std::string frozen_time{};                              // the clock frozen at this local time
};

// The descriptor that the case's standard output goes to, when the case
// says where; -1 when it is captured.
int OpenStandardOutput(const Case& c) {
  if (c.stdout_broken_pipe) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return -1;
    close(ends[0]);
    return ends[1];
  }
  if (!c.stdout_path.empty()) return open(c.stdout_path.c_str(), O_WRONLY | O_CLOEXEC);
  return -1;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The folder's paths as "<case>", the addresses of fatal errors and, unless
// the clock is frozen, the report's date set aside.
std::string Masked(std::string text, const std::string& folder, bool frozen_clock) {
  text = Replaced(Replaced(text, folder + "/", "<case>\\"), folder, "<case>");
  text = Replaced(Replaced(text, os2emu::DrivePath(folder) + "\\", "<case>\\"),
                  os2emu::DrivePath(folder), "<case>");
  text = std::regex_replace(text, std::regex(" at [0-9A-F]{8}"), " at XXXXXXXX");
  if (frozen_clock) return text;
  return std::regex_replace(text, std::regex("(^|\n)Date:  [^\r\n]*"), "$1Date:  ...");
}

// A path that ends in "/" is a directory, one that ends in "@" a symbolic
// link to the path its bytes give.
void LayOut(TempBase& folder, const Case& c) {
  for (const auto& [path, bytes] : c.files) {
    if (path.ends_with("/"))
      folder.MakeDirectory(path);
    else if (path.ends_with("@")) {
      fs::path link = folder.Path(path.substr(0, path.size() - 1));
      fs::create_directories(link.parent_path());
      fs::create_symlink(bytes, link);
    } else
      folder.WriteFile(path, bytes);
  }
  for (const auto& [path, mode] : c.modes) folder.SetMode(path, mode);
}

std::map<std::string, std::string> FilesOf(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string name = entry.path().lexically_relative(folder).generic_string();
    if (entry.is_symlink() || !entry.is_regular_file() || name == kProgram ||
        name.starts_with("xdg"))
      continue;
    for (char& ch : name) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    files[name] = e2e::FileBytes(entry.path());
  }
  return files;
}

std::vector<std::string> Environment(const Case& c, const std::string& folder) {
  std::vector<std::string> env;
  for (const auto& [name, value] : c.env) env.push_back(name + "=" + Replaced(value, "@", folder));
  return env;
}

// QUIB2.EXE in the emulator, in its folder.
Outcome RunOs2(const Case& c) {
  const bool frozen = !c.frozen_time.empty();
  TempBase folder;
  LayOut(folder, c);
  fs::copy_file(QUIB2_EXE, folder.Path(kProgram));
  int out_fd = OpenStandardOutput(c);
  os2emu::Result run = os2emu::RunQuib2(
      {.emulator_dir = TWOINE_DIR,
       .folder = folder.Base(),
       .prefix = e2e::RunPrefix({.unprivileged = c.unprivileged, .frozen_time = c.frozen_time},
                                folder.Base()),
       .args = c.args,
       .env = Environment(c, os2emu::DrivePath(folder.Base())),
       .out_fd = out_fd,
       .screen_rows = c.screen_rows});
  if (out_fd >= 0) close(out_fd);
  Outcome outcome;
  outcome.exit_code = run.exit_code;
  outcome.out = Masked(run.out, folder.Base(), frozen);
  outcome.err = Masked(run.err, folder.Base(), frozen);
  outcome.screen = run.screen;
  outcome.files = FilesOf(folder.Base());
  for (auto& [name, bytes] : outcome.files) bytes = Masked(bytes, folder.Base(), frozen);
  return outcome;
}

// The host quib2 on an identical folder, under the same program name.
Outcome RunHost(const Case& c) {
  const bool frozen = !c.frozen_time.empty();
  TempBase folder;
  LayOut(folder, c);
  folder.CopyProgram(e2e::Program::kQuib2, kProgram);
  e2e::RunResult result = folder.RunFile(kProgram, {.env = Environment(c, folder.Base()),
                                                    .args = c.args,
                                                    .stdout_path = c.stdout_path,
                                                    .stdout_broken_pipe = c.stdout_broken_pipe,
                                                    .unprivileged = c.unprivileged,
                                                    .frozen_time = c.frozen_time});
  Outcome outcome;
  outcome.exit_code = result.exit_code;
  outcome.out = Masked(result.out, folder.Base(), frozen);
  outcome.err = Masked(result.err, folder.Base(), frozen);
  outcome.files = FilesOf(folder.Base());
  for (auto& [name, bytes] : outcome.files) bytes = Masked(bytes, folder.Base(), frozen);
  return outcome;
}

#define QUIB_OS2_NEEDS_EMULATOR()                                                                \
  QUIB_E2E_NEEDS(os2emu::Ready(TWOINE_DIR), "qemu-i386 or the OS/2 emulator's build is missing", \
                 "qemu-user, gcc-multilib, libncursesw6:i386")

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class Os2LikeHost : public ::testing::TestWithParam<Case> {};

TEST_P(Os2LikeHost, SameExitOutputAndFiles) {
  QUIB_OS2_NEEDS_EMULATOR();
  const Case& c = GetParam();
  if (c.unprivileged) {
    QUIB_E2E_NEEDS_UNPRIVILEGED_RUN();
  }
  if (!c.frozen_time.empty()) {
    QUIB_E2E_NEEDS_FAKETIME();
  }
  Outcome os2 = RunOs2(c);
  Outcome host = RunHost(c);
  EXPECT_EQ(host.exit_code, c.exit_code);
  EXPECT_EQ(os2.exit_code, host.exit_code);
  EXPECT_EQ(os2.out, host.out);
  EXPECT_EQ(os2.err, host.err);
  EXPECT_EQ(os2.files, host.files);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Os2LikeHost,
    ::testing::Values(
        Case{.name = "Rewrite", .files = Reader(Config())},
        Case{.name = "DebugSwitch", .files = Reader(Config()), .args = {"/d:ygfx-rzyy"}},
        Case{.name = "NoConfiguration", .files = Reader("")},
        Case{.name = "LowerCaseLogdir", .files = Reader(Config()), .env = {{"logdir", "@\\base"}}},
        Case{.name = "NeitherVariable", .exit_code = 12, .files = Reader(Config()), .env = {}},
        Case{.name = "FatalReadInAPacket",
             .exit_code = 100,
             .files = Reader(Config(), std::string(2, '\0'))},
        Case{.name = "HomeWhenLogdirIsEmpty",
             .files = Reader(Config()),
             .env = {{"LOGDIR", ""}, {"HOME", "@\\base"}}},
        Case{.name = "TrailingBackslash",
             .files = Reader(Config()),
             .env = {{"LOGDIR", "@\\base\\"}}},
        Case{.name = "ConfigurationBesideTheProgram",
             .files =
                 [] {
                   auto files = Reader("");
                   files.push_back({"QUIB2.CFG", Config()});
                   return files;
                 }()},
        Case{.name = "PadHeaderAndLongMessages",
             .files =
                 [] {
                   std::string long_message = Message("long");
                   long_message.resize(9000, 'x');
                   std::string exactly = Message("exactly");
                   exactly.resize(8192, 'y');
                   return std::vector<std::pair<std::string, std::string>>{
                       {"base/vesk/QUIB2.CFG", Config(Lines({"PAD-HEADER \"Subject: \""}))},
                       {"base/replies/NEWS.MSG",
                        Packet({long_message, exactly, Message("after")})}};
                 }()},
        // The blanks of shorter values go to the end of a pad header line
        // with lines between it and the From line and lines after it: the
        // lines between move over themselves.
        Case{.name = "PadHeaderWithLinesAfterIt", .files = os2_fixture::PadMoveReader()},
        Case{.name = "NoPackets", .files = {{"base/vesk/QUIB2.CFG", Config()}}},
        // Each rule's quoted text is given back once its two halves are
        // copied; the next rule's is longer than the gap it leaves, and the
        // heap must not join that gap with the match text behind it.
        Case{.name = "RulesOfGrowingLength",
             .files = {{"base/vesk/QUIB2.CFG",
                        Lines({"\"Subject: heap one\"::\"Heap One <one@example.org>\"",
                               "\"Subject: heap two\"::\"Heap Two Writer <two@example.org>\""})},
                       {"base/replies/NEWS.MSG",
                        Packet({Message("heap one"), Message("heap two"), Message("other")})}}},
        Case{.name = "OtherArgumentsIgnored", .files = Reader(Config()), .args = {"-x", "/Dwrong"}},
        Case{.name = "SwitchAfterOtherArguments",
             .files = Reader(Config()),
             .args = {"first", "/d:ygfx-rzyy", "last"}},
        Case{.name = "ConfigurationThatIsADirectory",
             .files = {{"base/vesk/QUIB2.CFG/", ""},
                       {"base/replies/NEWS.MSG", Packet({Message("news one")})}}},
        Case{.name = "PacketThatIsADirectoryIsSkipped",
             .files = {{"base/vesk/QUIB2.CFG", Config()},
                       {"base/replies/NEWS.MSG/", ""},
                       {"base/replies/MAIL.MSG", Packet({Message("mail one")})}}},
        // Records across the end of the 64 KB block read ahead.
        Case{.name = "RecordsAcrossTheBlockEnd",
             .files = {{"base/vesk/QUIB2.CFG", Config()},
                       {"base/replies/NEWS.MSG",
                        block_end::Packet("news", 0x10000, block_end::Across::kLengthField)},
                       {"base/replies/MAIL.MSG",
                        block_end::Packet("mail", 0x10000, block_end::Across::kMessage)}}},
        // A message that starts the next block, written back where it was read.
        Case{.name = "MessageThatStartsTheNextBlock",
             .files = {{"base/vesk/QUIB2.CFG", Config()},
                       {"base/replies/NEWS.MSG",
                        block_end::Packet("news", 0x10000, block_end::Across::kNothing)}}},
        Case{.name = "PacketNamesInOtherLetterCase",
             .files = {{"base/vesk/QUIB2.CFG", Config()},
                       {"base/Replies/news.msg", Packet({Message("news one")})}}},
        Case{.name = "OddRecords",
             .files = {{"base/vesk/QUIB2.CFG", Config()},
                       {"base/replies/NEWS.MSG",
                        Packet({"", "From: x\nSubject: no header end", Message("news one")}) +
                            e2e::LengthField(0xFFFFFFF0u) + "rest"}}},
        Case{.name = "ExistingReportIsReplaced",
             .exit_code = 100,
             .files =
                 [] {
                   auto files = Reader(Config(), std::string(2, '\0'));
                   files.push_back({"QUIB2.ERR", std::string(3000, 'z')});
                   return files;
                 }()},
        Case{.name = "ConfigurationInVeskBeforeTheOneBesideTheProgram",
             .files =
                 [] {
                   auto files = Reader(Config());
                   files.push_back(
                       {"QUIB2.CFG", Lines({"DEFAULT \"Beside <beside@example.org>\""})});
                   return files;
                 }()},
        Case{.name = "SwitchInOtherForms",
             .files = Reader(Config()),
             .args = {"-Dygfx-rzyy", "-d:YGFX-RZYY", "/D:ygfx-rzyy"}},
        Case{.name = "ReportThatCannotBeCreated",
             .exit_code = 100,
             .files =
                 [] {
                   auto files = Reader(Config(), std::string(2, '\0'));
                   files.push_back({"QUIB2.ERR/", ""});
                   return files;
                 }()},
        // A character device and a pipe take output at once: the banner
        // fails, before any packet is walked, and no report can be written.
        // A full device fails the write with 112 in the emulator; OS/2
        // documents a short count instead, which ends the run the same way.
        Case{.name = "FailedWriteToStandardOutput",
             .exit_code = 101,
             .files = Reader(Config()),
             .stdout_path = "/dev/full"},
        // DosWrite fails with 109, ERROR_BROKEN_PIPE, as OS/2 documents it.
        Case{.name = "WriteToAClosedPipe",
             .exit_code = 101,
             .files = Reader(Config()),
             .stdout_broken_pipe = true},
        // The report's date line under a frozen clock.
        Case{.name = "ReportDatedByTheClock",
             .exit_code = 100,
             .files = Reader(Config(), std::string(2, '\0')),
             .env = {{"LOGDIR", "@\\base"}, {"TZ", "UTC0"}},
             .frozen_time = "2024-01-01 00:05:59"},
        // And in the afternoon, so that the hour the clock gives counts.
        Case{.name = "ReportDatedInTheAfternoon",
             .exit_code = 100,
             .files = Reader(Config(), std::string(2, '\0')),
             .env = {{"LOGDIR", "@\\base"}, {"TZ", "UTC0"}},
             .frozen_time = "2024-07-14 15:07:09"},
        // A configuration that cannot be read ends the run in the reader.
        // Its code follows the emulator (and quib2): 30, ERROR_READ_FAULT,
        // for an input/output error, which DosRead's documentation does not
        // name; OS/2 may show a hard-error pop-up first.
        Case{.name = "FatalReadOfTheConfiguration",
             .exit_code = 30,
             .files = {{"base/vesk/QUIB2.CFG@", "/proc/self/mem"},
                       {"base/replies/NEWS.MSG", Packet({Message("news one")})}}},
        // A packet that the user may not write is skipped (walking this one
        // would end the run with error 100); the other one is rewritten.
        Case{.name = "ReadOnlyPacketIsSkipped",
             .files = Reader(Config(), std::string(2, '\0')),
             .modes = {{"base/replies/MAIL.MSG", 0444}},
             .unprivileged = true},
        Case{.name = "ReportThatIsReadOnly",
             .exit_code = 100,
             .files =
                 [] {
                   auto files = Reader(Config(), std::string(2, '\0'));
                   files.push_back({"QUIB2.ERR", "an old report\r\n"});
                   return files;
                 }(),
             .modes = {{"QUIB2.ERR", 0444}},
             .unprivileged = true},
        Case{.name = "StatusLinesOff", .files = Reader(Config(Lines({"WRITESTDOUT \"N\""})))},
        Case{.name = "LogdirBeforeHome",
             .files = Reader(Config()),
             .env = {{"HOME", "@\\home"}, {"LOGDIR", "@\\base"}}},
        // The error line of a run without a base directory fails (112 in
        // the emulator, a short count on OS/2, as above).
        Case{.name = "ErrorLineThatCannotBeWritten",
             .exit_code = 101,
             .files = Reader(Config()),
             .env = {},
             .stdout_path = "/dev/full"},
        // A packet path of 150 characters: quib2 has no 79-character cut.
        // (A fatal error here would name the path in the report, cut where
        // the two folders' paths, of different lengths, differ.)
        Case{.name = "LongPacketPath",
             .files = {{"base/" + std::string(120, 'd') + "/replies/MAIL.MSG",
                        Packet({Message("mail one")})}},
             .env = {{"LOGDIR", "@\\base\\" + std::string(120, 'd')}}},
        Case{.name = "NormalEndLeavesAReportAlone",
             .files =
                 [] {
                   auto files = Reader(Config());
                   files.push_back({"QUIB2.ERR", "an old report\r\n"});
                   return files;
                 }()}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Messages of 64 KB and more, each followed by one that the default
// rewrites, in one run: the news packet holds them from the shortest up,
// the mail packet from the longest down. The walk reaches each follower
// only when the seek past the long message before it takes all four bytes
// of the length field. The message of over 16 MB is left to the host
// programs and QUIB.EXE: with it this run took 28 s instead of 1.2 s.
TEST(Os2LongMessages, MessageAfterEachLongOneIsRewritten) {
  QUIB_OS2_NEEDS_EMULATOR();
  std::vector<std::string> news, news_after, mail, mail_after;
  for (const auto& length : long_messages::kLengths) {
    const std::string name = length.name;
    news.push_back(long_messages::Long(length.length, length.from_line));
    news.push_back(long_messages::Follower("news " + name));
    news_after.push_back(long_messages::LongAfter(length.length, length.from_line));
    news_after.push_back(long_messages::FollowerAfter("news " + name));
    mail.insert(mail.begin(), {news[news.size() - 2], long_messages::Follower("mail " + name)});
    mail_after.insert(mail_after.begin(), {news_after[news_after.size() - 2],
                                           long_messages::FollowerAfter("mail " + name)});
  }
  Outcome os2 = RunOs2(Case{.name = "LongMessages",
                            .files = {{"base/vesk/QUIB2.CFG", long_messages::Config()},
                                      {"base/replies/NEWS.MSG", Packet(news)},
                                      {"base/replies/MAIL.MSG", Packet(mail)}}});
  EXPECT_EQ(os2.exit_code, 0) << os2.err;
  EXPECT_EQ(os2.err, "");
  ASSERT_EQ(os2.files.count("BASE/REPLIES/NEWS.MSG"), 1u);
  ASSERT_EQ(os2.files.count("BASE/REPLIES/MAIL.MSG"), 1u);
  EXPECT_TRUE(long_messages::SameBytes(os2.files.at("BASE/REPLIES/NEWS.MSG"), Packet(news_after)));
  EXPECT_TRUE(long_messages::SameBytes(os2.files.at("BASE/REPLIES/MAIL.MSG"), Packet(mail_after)));
}

// The banner in yellow on blue in the first row, the status lines below it
// in their colours, as the emulator's screen dump shows them: each row's
// characters, "|", and an attribute byte per column in hexadecimal.
TEST(Os2Screen, BannerAndStatusLinesAtTheirPlaces) {
  QUIB_OS2_NEEDS_EMULATOR();
  Outcome os2 = RunOs2(Case{.name = "Screen", .files = Reader(Config())});
  ASSERT_EQ(os2.exit_code, 0) << os2.out << os2.err;
  std::vector<std::string> rows;
  std::istringstream lines(os2.screen);
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  ASSERT_GE(rows.size(), 3u) << os2.screen;
  EXPECT_TRUE(rows[0].starts_with("-*= Vesk! Quib! [OS2] 1.5 =*-")) << rows[0];
  EXPECT_NE(rows[0].find("|1E1E1E"), std::string::npos) << rows[0];
  EXPECT_TRUE(rows[1].starts_with("Subject: news one         -=> News One <news.one@example.org>"))
      << rows[1];
  size_t bar = rows[1].find('|');
  ASSERT_NE(bar, std::string::npos);
  std::string colours;  // 25 label columns in green, 5 of the arrow in magenta, then cyan
  for (int i = 0; i < 25; ++i) colours += "02";
  for (int i = 0; i < 5; ++i) colours += "05";
  EXPECT_EQ(rows[1].substr(bar + 1, 62), colours + "03");
  // The refusal of the short message took row 4; the next status line,
  // the first mail message's, overwrote it there.
  ASSERT_GE(rows.size(), 5u);
  EXPECT_TRUE(rows[3].starts_with("* Default *               -=> Default Writer")) << rows[3];
  EXPECT_TRUE(rows[4].starts_with("* Default *               -=> Default Writer")) << rows[4];
  EXPECT_EQ(os2.screen.find("Not enough FROM space"), std::string::npos);
}

// Rows 2 and 3 of a four-row screen take the status lines in turn: the
// next row would be the screen's last, so the row goes back to 2.
TEST(Os2Screen, StatusLinesWrapBackToRowTwoAtTheRowCount) {
  QUIB_OS2_NEEDS_EMULATOR();
  Outcome os2 = RunOs2(Case{.name = "Wrap", .files = Reader(Config()), .screen_rows = 4});
  ASSERT_EQ(os2.exit_code, 0) << os2.out << os2.err;
  std::vector<std::string> rows;
  std::istringstream lines(os2.screen);
  for (std::string line; std::getline(lines, line);) rows.push_back(line.substr(0, 40));
  // news one at 2, news two at 3, the refusal at 2, mail one at 2 over it,
  // mail two at 3; row 4 stays empty.
  ASSERT_EQ(rows.size(), 4u) << os2.screen;
  EXPECT_TRUE(rows[1].starts_with("* Default *               -=> ")) << rows[1];
  EXPECT_TRUE(rows[2].starts_with("* Default *               -=> ")) << rows[2];
  EXPECT_EQ(rows[3], std::string(40, ' '));
}

// The program as shipped: an LX file whose module is QUIB2 and whose only
// import modules are DOSCALLS and VIOCALLS (every import goes through one of
// them); its MZ stub tells a DOS user that it needs OS/2.
TEST(Os2Program, ImportsOnlyDoscallsAndViocalls) {
  std::string exe = e2e::FileBytes(QUIB2_EXE);
  ASSERT_GT(exe.size(), 0x40u);
  auto u32 = [&exe](size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(exe.at(at + i));
    return value;
  };
  EXPECT_EQ(exe.substr(0, 2), "MZ");
  EXPECT_NE(exe.find("This program needs OS/2."), std::string::npos);
  const uint32_t lx = u32(0x3C);
  ASSERT_EQ(exe.substr(lx, 2), "LX");
  std::vector<std::string> imports;
  for (uint32_t at = lx + u32(lx + 0x70), n = 0; n < u32(lx + 0x74); ++n) {
    uint8_t length = static_cast<uint8_t>(exe.at(at));
    imports.push_back(exe.substr(at + 1, length));
    at += 1 + length;
  }
  EXPECT_EQ(imports, (std::vector<std::string>{"DOSCALLS", "VIOCALLS"}));
  EXPECT_EQ(exe.substr(lx + u32(lx + 0x58), 6), std::string("\x05QUIB2"));
}

// The emulator's own reader of LX files takes the program without a
// complaint, object by object and fixup by fixup.
TEST(Os2Program, EmulatorsDumpReadsItWithoutComplaint) {
  QUIB_OS2_NEEDS_EMULATOR();
  TempBase folder;
  std::string out_path = folder.Path("dump.txt");
  std::string err_path = folder.Path("complaints.txt");
  int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  int status = e2e::WaitProcess(e2e::StartProcess(
      {.argv = {e2e::FindOnPath("qemu-i386"), std::string(TWOINE_DIR) + "/lx_dump", QUIB2_EXE},
       .out_fd = out_fd,
       .err_fd = err_fd}));
  close(out_fd);
  close(err_fd);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::string dump = e2e::FileBytes(out_path);
  EXPECT_EQ(e2e::FileBytes(err_path), "");
  EXPECT_NE(dump.find("LX (32-bit) executable."), std::string::npos) << dump;
  EXPECT_NE(dump.find("Import modules (2 entries):\n1: DOSCALLS\n2: VIOCALLS\n"), std::string::npos)
      << dump;
  EXPECT_EQ(dump.find("unknown"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("FIXME"), std::string::npos) << dump;
}

// The banner comes before the configuration, so it shows; the status lines
// do not.
TEST(Os2Screen, WritevidioNoKeepsTheStatusLinesOffTheScreen) {
  QUIB_OS2_NEEDS_EMULATOR();
  Outcome os2 =
      RunOs2(Case{.name = "NoScreen", .files = Reader(Config(Lines({"WRITEVIDIO \"N\""})))});
  ASSERT_EQ(os2.exit_code, 0);
  EXPECT_TRUE(os2.screen.starts_with("-*= Vesk! Quib! [OS2] 1.5 =*-")) << os2.screen;
  EXPECT_EQ(os2.screen.find("-=>"), std::string::npos) << os2.screen;
  EXPECT_NE(os2.out.find("Subject: news one         -=> News One"), std::string::npos) << os2.out;
}

}  // namespace
