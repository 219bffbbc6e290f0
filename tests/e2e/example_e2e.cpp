// The demo base directory of the quick start (examples/base): its packets
// hold the message texts of examples/messages, and both programs rewrite
// them as the texts describe. The templates draw at random, so a From value
// is checked against every value its template can give.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e/harness.h"

namespace {

using e2e::Packet;
using e2e::Program;
using e2e::ProgramName;
using e2e::RunResult;
using e2e::SplitPacket;
using e2e::TempBase;

namespace fs = std::filesystem;

// The examples are read from the source tree itself, so the source directory named at build time
// must still be there when the test runs.
const fs::path kExamples = fs::path(QUIB_SOURCE_DIR) / "examples";

// Reads the bytes as they are, since the packets hold binary length fields and the configuration
// has CR LF line ends. A file that cannot be opened fails the test but still gives an empty
// string, so the caller goes on.
std::string ReadSource(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The message texts of one packet, in the order of their file names.
std::vector<std::string> Messages(const std::string& packet) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kExamples / "messages" / packet))
    files.push_back(entry.path());
  // A directory iterator gives no fixed order, while the order of the texts decides the order of
  // the records. Names compare as text, so "10" would come before "2".
  std::sort(files.begin(), files.end());
  std::vector<std::string> messages;
  for (const auto& file : files) messages.push_back(ReadSource(file));
  return messages;
}

TEST(E2eExample, PacketsHoldTheMessageTexts) {
  for (const char* packet : {"NEWS", "MAIL"}) {
    std::string bytes = ReadSource(kExamples / "base" / "replies" / (std::string(packet) + ".MSG"));
    EXPECT_EQ(bytes, Packet(Messages(packet)))
        << packet << ".MSG is out of date: run examples/make-packets.sh";
  }
}

// The header of `message`, up to its empty line.
std::string Header(const std::string& message) {
  // Neither newline of the empty line is part of the result: "To: a\n\nhi" gives "To: a". Without
  // an empty line the whole message comes back.
  return message.substr(0, message.find("\n\n"));
}

TEST(E2eExample, BothProgramsRewriteTheDemo) {
  // The screen channel off, so that quib2 leaves the terminal of whoever runs
  // the tests alone.
  std::string config = ReadSource(kExamples / "base" / "vesk" / "quib.cfg");
  const std::string vidio_on = "WRITEVIDIO \"yes\"\r\n";
  size_t vidio = config.find(vidio_on);
  // Must stop the test here, because replace() throws when it is given npos as its position.
  ASSERT_NE(vidio, std::string::npos);
  config.replace(vidio, vidio_on.size(), "WRITEVIDIO \"no\"\r\n");
  const std::vector<std::string> news = Messages("NEWS");
  const std::vector<std::string> mail = Messages("MAIL");
  // The checks below index the messages by fixed positions, 0 to 2 for NEWS and 0 to 1 for MAIL,
  // so other counts must end the test.
  ASSERT_EQ(news.size(), 3u);
  ASSERT_EQ(mail.size(), 2u);

  // Three names and two domains: six From values pass. These strings are regular expressions,
  // hence the escaped dots.
  const std::string tester = "(Ann|Bob|Cyd) Tester <tester@example\\.(org|net)>";
  const std::string nobody = "Anonymous <nobody@example\\.(org|net)>";
  const std::string friends = "Quib Friend <friend@example\\.org>";
  // The trailing " *" takes the blanks that make up for a shorter From line, since a message must
  // keep its length.
  const std::string message_id = "Message-ID: <vesk\\.000\\d@home\\.example\\.invalid> *";

  for (Program program : {Program::kQuib, Program::kQuib2}) {
    // A fresh directory for each program, so that quib2 starts from the original packets and not
    // from those quib has rewritten.
    TempBase base;
    base.WriteFile(std::string("vesk/") + ProgramName(program) + ".cfg", config);
    base.WriteFile("replies/NEWS.MSG", Packet(news));
    base.WriteFile("replies/MAIL.MSG", Packet(mail));
    RunResult run = base.Run(program, {.env = base.LogdirEnv()});
    EXPECT_EQ(run.exit_code, 0) << ProgramName(program);
    std::string banner = program == Program::kQuib ? " -\\*= Vesk! Quib! \\[DOS\\] 1\\.5 =\\*-\r\n"
                                                   : " -\\*= Vesk! Quib! \\[OS2\\] 1\\.5 =\\*-\r\n";
    // regex_match covers the whole output, so an extra line fails too. After the banner comes one
    // line per message, the three of NEWS before the two of MAIL. The default lines show the
    // template with its "%", while the headers below must hold a finished domain.
    EXPECT_TRUE(std::regex_match(
        run.out,
        std::regex(banner + "Newsgroups: alt\\.test      -=> " + tester + "\r\n" +
                   "\\*\\* Not enough FROM space for \"Programmer <coder@example\\.com>\"!!\r\n" +
                   "\\* Default \\*               -=> Anonymous <nobody@%>\r\n" +
                   "To: friends@example\\.org   -=> " + friends + "\r\n" +
                   "\\* Default \\*               -=> Anonymous <nobody@%>\r\n")))
        << ProgramName(program) << "\n"
        << run.out;

    std::vector<std::string> news_after = SplitPacket(base.ReadFile("replies/NEWS.MSG"));
    std::vector<std::string> mail_after = SplitPacket(base.ReadFile("replies/MAIL.MSG"));
    ASSERT_EQ(news_after.size(), news.size());
    ASSERT_EQ(mail_after.size(), mail.size());
    // Every message keeps its length and its body.
    for (size_t i = 0; i < news.size(); ++i) {
      EXPECT_EQ(news_after[i].size(), news[i].size());
      // The offset comes from the original header for both sides, so a rewritten header of another
      // length shifts the body and fails here.
      EXPECT_EQ(news_after[i].substr(Header(news[i]).size()),
                news[i].substr(Header(news[i]).size()));
    }
    for (size_t i = 0; i < mail.size(); ++i) {
      EXPECT_EQ(mail_after[i].size(), mail[i].size());
      EXPECT_EQ(mail_after[i].substr(Header(mail[i]).size()),
                mail[i].substr(Header(mail[i]).size()));
    }
    // The headers: the From lines and where the blanks went.
    EXPECT_TRUE(std::regex_match(
        Header(news_after[0]),
        std::regex("Path: not-for-mail\nNewsgroups: alt\\.test\nFrom: " + tester +
                   "\nSubject: Testing the reply packet\n" + message_id + "\nX-Newsreader: Vesk")))
        << Header(news_after[0]);
    // This is the message reported above as having not enough FROM space: it must come back byte
    // for byte.
    EXPECT_EQ(news_after[1], news[1]);
    EXPECT_TRUE(std::regex_match(
        Header(news_after[2]),
        std::regex("Path: not-for-mail\nNewsgroups: misc\\.misc\nFrom: " + nobody +
                   "\nSubject: No rule for this group\n" + message_id + "\nLines: 2")))
        << Header(news_after[2]);
    // This template can give just one value, so the header is compared as plain text, with its
    // exact number of blanks after the Message-ID.
    EXPECT_EQ(Header(mail_after[0]), "From: " + std::string("Quib Friend <friend@example.org>") +
                                         "\nTo: friends@example.org\nSubject: Weekend plans\n"
                                         "Message-ID: <vesk.0004@home.example.invalid>          "
                                         "\nX-Mailer: Vesk");
    // Here the blanks end the From line itself. At least one is required, and none may follow the
    // Message-ID.
    EXPECT_TRUE(std::regex_match(Header(mail_after[1]),
                                 std::regex("To: friends@example\\.org\nFrom: " + nobody +
                                            " +\nSubject: Hello again\n"
                                            "Message-ID: <vesk\\.0005@home\\.example\\.invalid>")))
        << Header(mail_after[1]);
  }
}

}  // namespace
