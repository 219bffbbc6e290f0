// The DOS and OS/2 archives as `cmake --build <build> --target package`
// made them (<build>/packages/quib-<version>-dos.zip and -os2.zip), unpacked
// with CMake's own archive reader: the program, its configuration, manual and
// description at the archive's top under 8.3 names, the text files with DOS
// line ends; then the unpacked program, QUIB.EXE under DOSBox or QUIB2.EXE in
// the OS/2 emulator, rewrites a copy of the example's packets with the
// unpacked configuration, as the host quib or quib2 does on an identical copy.
#include <sys/wait.h>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/dos/dosbox.h"
#include "tests/e2e/harness.h"
#include "tests/os2/emulator_run.h"

namespace {

namespace fs = std::filesystem;
using e2e::FileBytes;
using e2e::TempBase;

const fs::path kExampleBase = fs::path(QUIB_SOURCE_DIR) / "examples" / "base";

// What the program of an archive did to the base directory it was given.
struct Outcome {
  int exit_code = -1;
  std::string out{};
  std::string err{};
  std::string news{};  // the packets afterwards
  std::string mail{};
};

struct Archive {
  std::string name;     // names the test: DOS or OS2
  std::string path;     // the archive; empty when it was not made
  std::string missing;  // why it was not made, and the packages that make it
  std::string packages;
  std::string stem;      // of the four files: QUIB or QUIB2
  std::string platform;  // the description's Platforms: DOS or OS/2
  std::string built_program;
  e2e::Program host;
  // Runs the program unpacked into <folder>/<stem> with the base directory
  // <folder>/BASE, when this machine can (ready), else names what is missing.
  std::function<Outcome(const fs::path& folder)> run;
  std::function<bool()> ready;
  std::string runner_missing;
  std::string runner_packages;
};

void PrintTo(const Archive& archive, std::ostream* os) {
  *os << archive.name;
}

#define QUIB_NEEDS_ARCHIVE(archive) \
  QUIB_E2E_NEEDS(!(archive).path.empty(), (archive).missing, (archive).packages)

// Unpacks the archive into `folder` (made here) and gives the relative
// paths of every entry found there.
std::set<std::string> Unpack(const Archive& archive, const fs::path& folder) {
  fs::create_directories(folder);
  int status = e2e::WaitProcess(e2e::StartProcess(
      {.argv = {QUIB_CMAKE, "-E", "tar", "xf", archive.path}, .cwd = folder.string()}));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "unpacking " << archive.path;
  std::set<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    entries.insert(entry.path().lexically_relative(folder).generic_string());
  return entries;
}

// The example's packets in BASE/REPLIES below `folder`.
void LayOutBase(const fs::path& folder) {
  fs::create_directories(folder / "BASE" / "REPLIES");
  for (const char* packet : {"NEWS.MSG", "MAIL.MSG"})
    fs::copy_file(kExampleBase / "replies" / packet, folder / "BASE" / "REPLIES" / packet);
}

void ReadPackets(const fs::path& folder, Outcome& outcome) {
  outcome.news = FileBytes(folder / "BASE" / "REPLIES" / "NEWS.MSG");
  outcome.mail = FileBytes(folder / "BASE" / "REPLIES" / "MAIL.MSG");
}

// ---- The programs of the archives, each on its system.

// Drive C: is the folder: the program in C:\QUIB, the packets in C:\BASE.
Outcome RunInDosbox(const fs::path& folder) {
  std::string log;
  std::vector<dosbox::Result> results = dosbox::RunAll(
      folder.string(), (folder / "dosbox.conf").string(),
      {{.folder = "QUIB", .program = "QUIB.EXE", .env = {{"LOGDIR", "C:\\BASE"}}, .args = ""}}, 60,
      log);
  Outcome outcome{.exit_code = results.at(0).exit_code, .out = results.at(0).out};
  EXPECT_NE(outcome.exit_code, -1) << "QUIB.EXE did not end; DOSBox's output:\n" << log;
  ReadPackets(folder, outcome);
  return outcome;
}

// QUIB2.EXE as the OS/2 tests run it, in its unpacked folder.
Outcome RunInOs2Emulator(const fs::path& folder) {
  os2emu::Result run =
      os2emu::RunQuib2({.emulator_dir = TWOINE_DIR,
                        .folder = (folder / "QUIB2").string(),
                        .env = {"LOGDIR=" + os2emu::DrivePath((folder / "BASE").string())}});
  Outcome outcome{.exit_code = run.exit_code, .out = run.out, .err = run.err};
  ReadPackets(folder, outcome);
  return outcome;
}

// The host program on the same layout: its copy named <stem>.EXE beside the
// unpacked configuration, so that it reads <stem>.CFG as the other does.
Outcome RunOnHost(const Archive& archive, const fs::path& unpacked) {
  TempBase host;
  LayOutBase(host.Base());
  const std::string program = archive.stem + "/" + archive.stem + ".EXE";
  host.CopyProgram(archive.host, program);
  fs::copy_file(unpacked / (archive.stem + ".CFG"),
                host.Path(archive.stem + "/" + archive.stem + ".CFG"));
  e2e::RunResult run = host.RunFile(program, {.env = {"LOGDIR=" + host.Path("BASE")}});
  Outcome outcome{.exit_code = run.exit_code, .out = run.out, .err = run.err};
  ReadPackets(host.Base(), outcome);
  return outcome;
}

const std::vector<Archive>& Archives() {
  static const std::vector<Archive> archives = {
      {.name = "DOS",
       .path = QUIB_DOS_ARCHIVE,
       .missing = QUIB_DOS_ARCHIVE_MISSING,
       .packages = QUIB_DOS_ARCHIVE_PACKAGES,
       .stem = "QUIB",
       .platform = "DOS",
       .built_program = QUIB_DOS_EXE,
       .host = e2e::Program::kQuib,
       .run = RunInDosbox,
       .ready = [] { return !dosbox::Find().empty(); },
       .runner_missing = "dosbox is not installed",
       .runner_packages = "dosbox"},
      {.name = "OS2",
       .path = QUIB_OS2_ARCHIVE,
       .missing = QUIB_OS2_ARCHIVE_MISSING,
       .packages = QUIB_OS2_ARCHIVE_PACKAGES,
       .stem = "QUIB2",
       .platform = "OS/2",
       .built_program = QUIB2_EXE,
       .host = e2e::Program::kQuib2,
       .run = RunInOs2Emulator,
       .ready = [] { return os2emu::Ready(TWOINE_DIR); },
       .runner_missing = "qemu-i386 or the OS/2 emulator's build is missing",
       .runner_packages = "qemu-user, gcc-multilib, libncursesw6:i386"}};
  return archives;
}

// ---- The files.

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// Every line ends with CR LF, the last one too, and no CR stands alone.
void ExpectDosLines(const std::string& name, const std::string& text) {
  SCOPED_TRACE(name);
  ASSERT_TRUE(text.ends_with("\r\n"));
  int line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "line " << line << " ends with LF alone";
      ++line;
    } else if (text[i] == '\r') {
      ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "a CR alone in line " << line;
    }
  }
}

// The lines of a text with DOS line ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(WithoutCarriageReturns(text));
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

class ArchiveTest : public ::testing::TestWithParam<Archive> {};

TEST_P(ArchiveTest, HoldsTheProgramAndItsTextFilesAtTheTop) {
  const Archive& archive = GetParam();
  QUIB_NEEDS_ARCHIVE(archive);
  TempBase work;
  const fs::path folder = work.Path("unpacked");
  const std::string& stem = archive.stem;
  EXPECT_EQ(Unpack(archive, folder),
            (std::set<std::string>{stem + ".CFG", stem + ".EXE", stem + ".LSM", stem + ".TXT"}));
  EXPECT_TRUE(FileBytes(folder / (stem + ".EXE")) == FileBytes(archive.built_program))
      << stem << ".EXE is not the one this build made";

  const std::string config = FileBytes(folder / (stem + ".CFG"));
  const std::string manual = FileBytes(folder / (stem + ".TXT"));
  const std::string lsm = FileBytes(folder / (stem + ".LSM"));
  ExpectDosLines(stem + ".CFG", config);
  ExpectDosLines(stem + ".TXT", manual);
  ExpectDosLines(stem + ".LSM", lsm);

  EXPECT_EQ(WithoutCarriageReturns(config),
            WithoutCarriageReturns(FileBytes(kExampleBase / "vesk" / "quib.cfg")));

  // Plain text for an 80-column screen: no overstrikes or escapes left.
  for (const std::string& line : Lines(manual)) {
    EXPECT_LE(line.size(), 79u) << line;
    for (char ch : line)
      ASSERT_TRUE(ch >= ' ' && ch <= '~') << "character " << int(ch) << " in: " << line;
  }
  EXPECT_NE(manual.find("NAME\r\n       quib, quib2 - rewrite the From lines of the Vesk reply "
                        "packets\r\n"),
            std::string::npos);

  // The description: Begin3, "Field: value" lines (a value may go on in
  // lines that begin with blanks), End.
  std::vector<std::string> lines = Lines(lsm);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), "Begin3");
  EXPECT_EQ(lines.back(), "End");
  std::map<std::string, std::string> fields;
  std::string last;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    std::smatch field;
    if (std::regex_match(lines[i], field, std::regex("([A-Za-z-]+): +(.*)"))) {
      last = field[1];
      EXPECT_EQ(fields.count(last), 0u) << last << " twice";
      fields[last] = field[2];
    } else {
      ASSERT_TRUE(!last.empty() && lines[i].starts_with(" ")) << "not a field: " << lines[i];
      fields[last] += "\n" + lines[i].substr(lines[i].find_first_not_of(' '));
    }
  }
  for (const char* name : {"Title", "Version", "Entered-date", "Description", "Keywords", "Author",
                           "Maintained-by", "Primary-site", "Platforms", "Copying-policy"})
    EXPECT_FALSE(fields[name].empty()) << name;
  EXPECT_EQ(fields.size(), 10u);
  EXPECT_EQ(fields["Version"], QUIB_VERSION);
  EXPECT_TRUE(
      std::regex_match(fields["Entered-date"], std::regex("20[0-9]{2}-[01][0-9]-[0-3][0-9]")))
      << fields["Entered-date"];
  EXPECT_EQ(fields["Platforms"], archive.platform);
  EXPECT_TRUE(fields["Primary-site"].ends_with("\n" + fs::path(archive.path).filename().string()))
      << fields["Primary-site"];
}

// The From values drawn at random, and so the only difference two runs may
// show: the alternatives of each pattern have the same length.
std::string Masked(const std::string& text) {
  std::string masked = std::regex_replace(
      text, std::regex("(Ann|Bob|Cyd) Tester <tester@example\\.(org|net)>"), "# Tester <tester@%>");
  return std::regex_replace(masked, std::regex("<nobody@example\\.(org|net)>"), "<nobody@%>");
}

TEST_P(ArchiveTest, UnpackedProgramRewritesTheExampleLikeTheHost) {
  const Archive& archive = GetParam();
  QUIB_NEEDS_ARCHIVE(archive);
  QUIB_E2E_NEEDS(archive.ready(), archive.runner_missing, archive.runner_packages);
  TempBase work;
  const fs::path folder = work.Base();
  Unpack(archive, folder / archive.stem);
  LayOutBase(folder);
  Outcome host = RunOnHost(archive, folder / archive.stem);
  Outcome unpacked = archive.run(folder);

  const std::string tag = archive.name;
  const std::string expected =
      " -*= Vesk! Quib! [" + tag + "] 1.5 =*-\r\n"
      "Newsgroups: alt.test      -=> # Tester <tester@%>\r\n"
      "** Not enough FROM space for \"Programmer <coder@example.com>\"!!\r\n"
      "* Default *               -=> Anonymous <nobody@%>\r\n"
      "To: friends@example.org   -=> Quib Friend <friend@example.org>\r\n"
      "* Default *               -=> Anonymous <nobody@%>\r\n";
  EXPECT_EQ(unpacked.exit_code, 0);
  EXPECT_EQ(Masked(unpacked.out), expected);
  EXPECT_EQ(unpacked.err, host.err);
  EXPECT_EQ(host.exit_code, 0);
  EXPECT_EQ(Masked(host.out), expected);

  const std::string news = FileBytes(kExampleBase / "replies" / "NEWS.MSG");
  const std::string mail = FileBytes(kExampleBase / "replies" / "MAIL.MSG");
  EXPECT_NE(unpacked.news, news);
  EXPECT_NE(unpacked.mail, mail);
  EXPECT_TRUE(Masked(unpacked.news) == Masked(host.news)) << "NEWS.MSG differs from the host's";
  EXPECT_TRUE(Masked(unpacked.mail) == Masked(host.mail)) << "MAIL.MSG differs from the host's";
}

INSTANTIATE_TEST_SUITE_P(Packages, ArchiveTest, ::testing::ValuesIn(Archives()),
                         [](const ::testing::TestParamInfo<Archive>& info) {
                           return info.param.name;
                         });

}  // namespace
