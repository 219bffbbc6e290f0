// The cases of the DOSBox tests. Most run through QUIB.EXE and the host quib
// alike and must come out the same; the rest show what only the DOS program
// does: its 79-character name cut, its heap of owned texts, its environment
// block and its fatal-error address.
#include <iterator>
#include <regex>
#include <set>

#include "gtest/gtest.h"
#include "tests/dos/dos_case.h"
#include "tests/e2e/block_end.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/long_messages.h"
#include "tests/preview/streamed_report.h"

namespace dos_test {
namespace {

using e2e::Packet;
using streamed::BigPacket;
using streamed::Lines;
using streamed::Message;

const char kNews[] = "BASE/REPLIES/NEWS.MSG";
const char kMail[] = "BASE/REPLIES/MAIL.MSG";
const char kBaseConfig[] = "BASE/VESK/QUIB.CFG";
// The bytes QUIB.EXE reads ahead when DOS has the memory.
constexpr size_t kBlock = 0xFE00;
const char kBanner[] = " -*= Vesk! Quib! [DOS] 1.5 =*-\r\n";

// Rules of every kind; a pattern with a single alternative keeps the
// expansions the same in every run.
std::string RulesConfig() {
  return Lines({
      "; configuration of the DOS tests",
      "DEFAULT \"Default Writer <default@example.org>\"",
      "PATTERN \"#|Deterministic\"",
      "PATTERN \"%|\"",
      "   PAD-HEADER \"Message-ID: \"",
      "\"Subject: news one\"::\"News One <news.one@example.org>\"",
      "\"^Newsgroups: comp.os\"::\"# Person% <dp@example.org>\"",
      "\"subject: SHORT\"::\"A Replacement Name Too Long For The Old Value "
      "<too.long@example.org>\"",
      "\"Subject: no template\"",
      "WRITEVIDIO \"Y\"",
  });
}

std::vector<std::string> NewsMessages() {
  return {Message("news one"),
          Message("news two", "Newsgroups: comp.os.msdos.misc\n"),
          Message("news three"),
          "From: me@here\nSubject: short\nMessage-ID: <s@x>\n\nShort.\n",
          "Subject: no from line\n\nNothing to do.\n",
          Message("no template")};
}

std::vector<std::string> MailMessages() {
  return {Message("mail one"), Message("mail two")};
}

// The usual reader's directory with both packets.
std::vector<CaseFile> Reader(const std::string& config) {
  std::vector<CaseFile> files = {{kNews, Packet(NewsMessages())}, {kMail, Packet(MailMessages())}};
  if (!config.empty()) files.push_back({kBaseConfig, config});
  return files;
}

// "Runtime error NNN at 0000:OOOO." as the last line, the same number and
// address on the report's fourth line: one code segment, counted from the
// program image, so the segment is 0000; the offset is never 0.
void ExpectFatalEnd(const Outcome& dos, int code, const std::string& folder) {
  EXPECT_EQ(dos.exit_code, code);
  std::smatch line;
  std::string number =
      (code < 100 ? "0" : "") + std::string(code < 10 ? "0" : "") + std::to_string(code);
  ASSERT_TRUE(std::regex_search(
      dos.out, line, std::regex("Runtime error " + number + " at 0000:([0-9A-F]{4})\\.\r\n$")))
      << dos.out;
  EXPECT_NE(line[1].str(), "0000");
  std::string prefix = "Oops, a fatal error has occurred running C:\\" + folder +
                       "\\QUIB.EXE\r\nWriting Error Infomation to C:\\" + folder +
                       "\\QUIB.ERR... done.\r\n";
  EXPECT_NE(dos.out.find(prefix), std::string::npos) << dos.out;
  ASSERT_EQ(dos.files.count("QUIB.ERR"), 1u);
  EXPECT_NE(
      dos.files.at("QUIB.ERR")
          .find("\r\nError Code:  " + std::to_string(code) + " at 0000" + line[1].str() + "\r\n"),
      std::string::npos)
      << dos.files.at("QUIB.ERR");
}

std::vector<DosCase> MakeCases() {
  std::vector<DosCase> cases;

  // ---- The same as the host quib ------------------------------------------

  cases.push_back({.folder = "NOBASE", .files = Reader(RulesConfig())});
  cases.push_back({.folder = "EMPTY", .files = {{"BASE/", ""}}, .env = {{"HOME", "@\\BASE"}}});
  cases.push_back(
      {.folder = "RULES",
       .files = Reader(RulesConfig()),
       .env = {{"LOGDIR", "@\\BASE"}},
       .check = [](const Outcome& dos) {
         EXPECT_EQ(dos.exit_code, 0);
         EXPECT_NE(dos.out.find("News One <news.one@example.org>\r\n"), std::string::npos);
         EXPECT_NE(dos.out.find("Deterministic Person <dp@example.org>\r\n"), std::string::npos);
         EXPECT_NE(dos.out.find("** Not enough FROM space for \""), std::string::npos);
       }});
  // The base directory's value without a backslash at its end, and with one.
  cases.push_back(
      {.folder = "BACKSL", .files = Reader(RulesConfig()), .env = {{"HOME", "@\\BASE\\"}}});
  cases.push_back({.folder = "NOCFG", .files = Reader(""), .env = {{"HOME", "@\\BASE"}}});
  {
    std::vector<CaseFile> files = Reader("");
    files.push_back(
        {"QUIB.CFG", Lines({"DEFAULT \"Beside <beside@example.org>\"", "WRITESTDOUT \"No\"",
                            "WRITEVIDIO \"n\"", "PAD-HEADER \"Subject: \""})});
    cases.push_back({.folder = "BESIDE", .files = files, .env = {{"HOME", "@\\BASE"}}});
  }
  // LOGDIR before HOME; the first entry that begins with exactly NAME=.
  {
    std::vector<CaseFile> files = {{"LOG/REPLIES/NEWS.MSG", Packet(NewsMessages())},
                                   {"HOME/REPLIES/NEWS.MSG", Packet(NewsMessages())},
                                   {"WRONG/REPLIES/NEWS.MSG", Packet(NewsMessages())},
                                   {"LOG/VESK/QUIB.CFG", RulesConfig()},
                                   {"HOME/VESK/QUIB.CFG", RulesConfig()},
                                   {"WRONG/VESK/QUIB.CFG", RulesConfig()}};
    cases.push_back(
        {.folder = "PREFER", .files = files, .env = {{"HOME", "@\\HOME"}, {"LOGDIR", "@\\LOG"}}});
    cases.push_back({.folder = "ENVNAME",
                     .files = files,
                     .env = {{"LOGDIRX", "@\\WRONG"},
                             {"HOMEDIR", "@\\WRONG"},
                             {"HOME", "@\\HOME"},
                             {"XLOGDIR", "@\\WRONG"}},
                     .check = [](const Outcome& dos) {
                       EXPECT_EQ(dos.files.at("WRONG/REPLIES/NEWS.MSG"), Packet(NewsMessages()));
                       EXPECT_NE(dos.files.at("HOME/REPLIES/NEWS.MSG"), Packet(NewsMessages()));
                     }});
    // The environment block's first entry, found like any other: LOGDIR
    // first (HOME after it must not be taken), and HOME alone.
    const std::string untouched = Packet(NewsMessages());
    cases.push_back({.folder = "ENVLOG",
                     .files = files,
                     .env = {{"LOGDIR", "@\\LOG"}, {"HOME", "@\\HOME"}},
                     .env_alone = true,
                     .check = [untouched](const Outcome& dos) {
                       EXPECT_EQ(dos.env, "LOGDIR=C:\\ENVLOG\\LOG\r\nHOME=C:\\ENVLOG\\HOME\r\n");
                       EXPECT_EQ(dos.exit_code, 0);
                       EXPECT_TRUE(dos.files.at("LOG/REPLIES/NEWS.MSG") != untouched)
                           << "LOGDIR not taken";
                       EXPECT_TRUE(dos.files.at("HOME/REPLIES/NEWS.MSG") == untouched)
                           << "HOME taken";
                     }});
    cases.push_back({.folder = "ENVHOME",
                     .files = files,
                     .env = {{"HOME", "@\\HOME"}},
                     .env_alone = true,
                     .check = [untouched](const Outcome& dos) {
                       EXPECT_EQ(dos.env, "HOME=C:\\ENVHOME\\HOME\r\n");
                       EXPECT_EQ(dos.exit_code, 0);
                       EXPECT_TRUE(dos.files.at("HOME/REPLIES/NEWS.MSG") != untouched)
                           << "HOME not taken";
                     }});
  }
  cases.push_back({.folder = "DUMP",
                   .files = Reader(RulesConfig()),
                   .env = {{"HOME", "@\\BASE"}},
                   .args = "-Dygfx-rzyy",
                   .check = [](const Outcome& dos) {
                     EXPECT_NE(dos.out.find(" -- quib dump begin --\r\n"), std::string::npos);
                   }});
  cases.push_back({.folder = "DUMP2",
                   .files = Reader(RulesConfig()),
                   .env = {{"HOME", "@\\BASE"}},
                   .args = "first /d:ygfx-rzyy last"});
  cases.push_back(
      {.folder = "NODUMP",
       .files = Reader(RulesConfig()),
       .env = {{"HOME", "@\\BASE"}},
       .args = "-Dygfx-rzyyy",
       .check = [](const Outcome& dos) { EXPECT_EQ(dos.out.find("dump"), std::string::npos); }});
  cases.push_back({.folder = "BIGPACK",
                   .files = {{kNews, BigPacket()}, {kBaseConfig, RulesConfig()}},
                   .env = {{"HOME", "@\\BASE"}},
                   .check = [](const Outcome& dos) {
                     EXPECT_EQ(dos.exit_code, 0);
                     EXPECT_GT(dos.files.at(kNews).size(), 65536u);
                     EXPECT_GT(dos.out.size(), 1024u);
                   }});
  // Records across the end of QUIB.EXE's read-ahead block, a length field
  // in the news packet, a message in the mail packet.
  cases.push_back(
      {.folder = "BLOCKEND",
       .files = {{kNews, block_end::Packet("news", kBlock, block_end::Across::kLengthField)},
                 {kMail, block_end::Packet("mail", kBlock, block_end::Across::kMessage)},
                 {kBaseConfig, RulesConfig()}},
       .env = {{"HOME", "@\\BASE"}},
       .check = [](const Outcome& dos) {
         EXPECT_EQ(dos.exit_code, 0);
         // Every message rewritten, those after the block's end too.
         const std::string from = "From: Default Writer <default@example.org>";
         for (const char* packet : {kNews, kMail}) {
           const std::string& bytes = dos.files.at(packet);
           int rewritten = 0;
           for (size_t at = bytes.find(from); at != std::string::npos;
                at = bytes.find(from, at + 1))
             ++rewritten;
           EXPECT_EQ(rewritten, block_end::kMessages) << packet;
         }
       }});
  // A message that starts the next block: read there, and written back
  // where it was read.
  cases.push_back(
      {.folder = "BLOCKNXT",
       .files = {{kNews, block_end::Packet("news", kBlock, block_end::Across::kNothing)},
                 {kBaseConfig, RulesConfig()}},
       .env = {{"HOME", "@\\BASE"}}});
  // A negative length ends the walk of the news packet; the mail packet
  // is still walked.
  cases.push_back({.folder = "NEGLEN",
                   .files = {{kNews, Packet({Message("before")}) + std::string("\xFF\0\0\x10", 4) +
                                         Message("after")},
                             {kMail, Packet(MailMessages())},
                             {kBaseConfig, RulesConfig()}},
                   .env = {{"HOME", "@\\BASE"}}});
  // A packet that ends inside a length field: run-time error 100.
  cases.push_back({.folder = "TRUNC",
                   .files = {{kNews, Packet({Message("first")}) + std::string("\0\0", 2)},
                             {kMail, Packet(MailMessages())},
                             {kBaseConfig, RulesConfig()}},
                   .env = {{"HOME", "@\\BASE"}},
                   .check = [](const Outcome& dos) {
                     ExpectFatalEnd(dos, 100, "TRUNC");
                     EXPECT_EQ(dos.files.at(kMail), Packet(MailMessages()));
                   }});
  // The report cannot be created where a directory has its name.
  cases.push_back({.folder = "NOREPORT",
                   .files = {{kNews, Packet({Message("first")}) + std::string("\0\0", 2)},
                             {kBaseConfig, RulesConfig()},
                             {"QUIB.ERR/", ""}},
                   .env = {{"HOME", "@\\BASE"}},
                   .check = [](const Outcome& dos) {
                     EXPECT_EQ(dos.exit_code, 100);
                     EXPECT_NE(dos.out.find("\r\nCould not write Error Infomation to "
                                            "C:\\NOREPORT\\QUIB.ERR!\r\nRuntime error 100 at "),
                               std::string::npos)
                         << dos.out;
                   }});
  // A message of 64 KB or more, then one that the default rewrites, in both
  // packets: the seek past the long one takes all four bytes of its length.
  // QUIB.EXE is no slower on the one of over 16 MB (it reads 8 KB of it and
  // seeks past the rest), but laying out, copying and comparing its packets
  // adds some 5 s to this test program.
  std::vector<long_messages::Length> lengths(std::begin(long_messages::kLengths),
                                             std::end(long_messages::kLengths));
  lengths.push_back(long_messages::kOver16Megabytes);
  for (size_t i = 0; i < lengths.size(); ++i) {
    const auto& length = lengths[i];
    const std::string before = long_messages::Long(length.length, length.from_line);
    cases.push_back(
        {.folder = "LONG" + std::to_string(i + 1),
         .files = {{kNews, Packet({before, long_messages::Follower("news")})},
                   {kMail, Packet({before, long_messages::Follower("mail")})},
                   {kBaseConfig, long_messages::Config()}},
         .env = {{"HOME", "@\\BASE"}},
         .check = [length](const Outcome& dos) {
           EXPECT_EQ(dos.exit_code, 0);
           const std::string after = long_messages::LongAfter(length.length, length.from_line);
           EXPECT_TRUE(long_messages::SameBytes(
               dos.files.at(kNews), Packet({after, long_messages::FollowerAfter("news")})));
           EXPECT_TRUE(long_messages::SameBytes(
               dos.files.at(kMail), Packet({after, long_messages::FollowerAfter("mail")})));
         }});
  }
  // Owned texts of more than 16 KB fit the heap.
  {
    std::vector<std::string> lines = {"DEFAULT \"Heap Writer <heap@example.org>\""};
    for (int i = 0; i < 17; ++i) lines.push_back("\"" + std::string(1000, 'A' + i) + "\"");
    cases.push_back({.folder = "HEAPOK",
                     .files = Reader(Lines(lines)),
                     .env = {{"HOME", "@\\BASE"}},
                     .check = [](const Outcome& dos) {
                       EXPECT_EQ(dos.exit_code, 0);
                       EXPECT_NE(dos.out.find("Heap Writer <heap@example.org>"), std::string::npos);
                     }});
  }

  // Rules of growing length: each rule's quoted text is given back once its
  // two halves are copied, and the next, longer one does not fit the gap
  // it leaves. The heap must not join that gap with the first rule's match
  // text, still in use, behind it.
  cases.push_back(
      {.folder = "GROWING",
       .files = {{kNews, Packet({Message("heap one"), Message("heap two"), Message("other")})},
                 {kBaseConfig,
                  Lines({"\"Subject: heap one\"::\"Heap One <one@example.org>\"",
                         "\"Subject: heap two\"::\"Heap Two Writer <two.writer@example.org>\"",
                         "DEFAULT \"Default Writer <default@example.org>\""})}},
       .env = {{"HOME", "@\\BASE"}},
       .check = [](const Outcome& dos) {
         EXPECT_EQ(dos.exit_code, 0);
         EXPECT_NE(dos.out.find("-=> Heap One <one@example.org>\r\n"), std::string::npos)
             << dos.out;
         EXPECT_NE(dos.out.find("-=> Heap Two Writer <two.writer@example.org>\r\n"),
                   std::string::npos)
             << dos.out;
         EXPECT_NE(dos.out.find("-=> Default Writer <default@example.org>\r\n"), std::string::npos)
             << dos.out;
       }});
  // An expansion that fills all 1024 characters, refused: standard output
  // (a file here, so buffered) takes it in one write of its buffer's size.
  cases.push_back(
      {.folder = "FULLEXP",
       .files = Reader(Lines({"PATTERN \"#|" + std::string(700, 'w') + "\"", "DEFAULT \"# #\""})),
       .env = {{"HOME", "@\\BASE"}},
       .check = [](const Outcome& dos) {
         EXPECT_EQ(dos.exit_code, 0);
         const std::string expansion = std::string(700, 'w') + " " + std::string(323, 'w');
         EXPECT_NE(dos.out.find("** Not enough FROM space for \"" + expansion + "\"!!\r\n"),
                   std::string::npos);
       }});

  // A shorter value's blanks go to the end of a pad header line with lines
  // between it and the From line and lines after it: the move of those
  // lines over themselves, in both packets.
  {
    const std::vector<streamed::Rewrite> moves =
        streamed::PadMoves("Default Writer <default@example.org>");
    const std::vector<streamed::Rewrite> mail(moves.rbegin(), moves.rend());
    cases.push_back(
        {.folder = "PADMOVE",
         .files = {{kNews, Packet(streamed::Befores(moves))},
                   {kMail, Packet(streamed::Befores(mail))},
                   {kBaseConfig, Lines({"DEFAULT \"Default Writer <default@example.org>\""})}},
         .env = {{"HOME", "@\\BASE"}},
         .check = [moves, mail](const Outcome& dos) {
           EXPECT_EQ(dos.exit_code, 0);
           EXPECT_EQ(e2e::SplitPacket(dos.files.at(kNews)), streamed::Afters(moves));
           EXPECT_EQ(e2e::SplitPacket(dos.files.at(kMail)), streamed::Afters(mail));
         }});
  }

  // ---- Only QUIB.EXE --------------------------------------------------------

  // The owned texts of this configuration need far more than 32 KB.
  {
    std::vector<std::string> lines = {"DEFAULT \"Heap Writer <heap@example.org>\""};
    for (int i = 0; i < 60; ++i) lines.push_back("\"" + std::string(1000, 'A' + i % 26) + "\"");
    cases.push_back(
        {.folder = "HEAP203",
         .files = Reader(Lines(lines)),
         .env = {{"HOME", "@\\BASE"}},
         .like_host = false,
         .check = [](const Outcome& dos) {
           ExpectFatalEnd(dos, 203, "HEAP203");
           EXPECT_EQ(dos.out.rfind(kBanner, 0), 0u) << dos.out;
           const std::string& report = dos.files.at("QUIB.ERR");
           EXPECT_NE(report.find("\r\nRunning:  C:\\HEAP203\\QUIB.EXE\r\n"
                                 "Program ID:  Vesk! Quib! [DOS] 1.5\r\n"),
                     std::string::npos)
               << report;
           EXPECT_NE(report.find("\r\nLast Process:  split quotes\r\n"
                                 "Details:  none\r\nEmail:  "),
                     std::string::npos)
               << report;
           EXPECT_TRUE(std::regex_search(report, std::regex("^Date:  [A-Z][a-z]+day, [A-Z][a-z]+ "
                                                            "[0-9]{1,2}(st|nd|rd|th), [0-9]{4}, "
                                                            "[0-9]{1,2}:[0-9]{2} (am|pm)\r\n")))
               << report;
           EXPECT_EQ(dos.files.at(kNews), Packet(NewsMessages()));
         }});
  }
  // A packet path of 80 characters is cut to its first 79 at the open:
  // QUIB.EXE then opens NEWS.MS instead of NEWS.MSG, and finds no MAIL.MS.
  {
    std::string base = "C:\\LONGPTH\\BASE";
    while (base.size() + 17 < 80) base += "\\.";  // + "\\replies\\NEWS.MSG"
    std::vector<CaseFile> files = {{kNews, Packet(NewsMessages())},
                                   {"BASE/REPLIES/NEWS.MS", Packet(NewsMessages())},
                                   {kMail, Packet(MailMessages())}};
    cases.push_back({.folder = "LONGPTH",
                     .files = files,
                     .env = {{"LOGDIR", base}},
                     .like_host = false,
                     .check = [](const Outcome& dos) {
                       EXPECT_EQ(dos.exit_code, 0);
                       EXPECT_EQ(dos.files.at(kNews), Packet(NewsMessages()));
                       EXPECT_EQ(dos.files.at(kMail), Packet(MailMessages()));
                       EXPECT_NE(dos.files.at("BASE/REPLIES/NEWS.MS"), Packet(NewsMessages()));
                       EXPECT_NE(dos.out.find("-=> nobody@nowhere.invalid"), std::string::npos)
                           << dos.out;
                     }});
  }
  // COMMAND.COM's SET writes the name upper-case, so "logdir" is found as
  // LOGDIR.
  cases.push_back({.folder = "LOWER",
                   .files = Reader(RulesConfig()),
                   .env = {{"logdir", "@\\BASE"}},
                   .like_host = false,
                   .check = [](const Outcome& dos) {
                     EXPECT_EQ(dos.exit_code, 0);
                     EXPECT_NE(dos.files.at(kNews), Packet(NewsMessages()));
                     EXPECT_NE(dos.files.at(kMail), Packet(MailMessages()));
                   }});
  // Random choices, seen in the rewritten From lines: every draw gives one
  // of the alternatives, and 24 draws are not all the same.
  cases.push_back({.folder = "RANDOM",
                   .files = Reader(Lines(
                       {"PATTERN \"X|Ann|Bob|Cy\"", "DEFAULT \"X X X X <random@example.org>\""})),
                   .env = {{"HOME", "@\\BASE"}},
                   .like_host = false,
                   .check = [](const Outcome& dos) {
                     EXPECT_EQ(dos.exit_code, 0);
                     std::string packets = dos.files.at(kNews) + dos.files.at(kMail);
                     std::regex from(
                         "From: (Ann|Bob|Cy) (Ann|Bob|Cy) (Ann|Bob|Cy) (Ann|Bob|Cy) "
                         "<random@example.org> *\n");
                     std::set<std::string> names;
                     int lines = 0;
                     for (std::sregex_iterator it(packets.begin(), packets.end(), from), end;
                          it != end; ++it, ++lines)
                       for (size_t i = 1; i <= 4; ++i) names.insert((*it)[i].str());
                     EXPECT_EQ(lines, 6) << packets;
                     EXPECT_GT(names.size(), 1u) << packets;
                   }});
  return cases;
}

}  // namespace

const std::vector<DosCase>& AllCases() {
  static const std::vector<DosCase> cases = MakeCases();
  return cases;
}

}  // namespace dos_test
