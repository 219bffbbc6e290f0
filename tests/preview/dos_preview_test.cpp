// QUIBVIEW.EXE, QUIB.EXE's preview, under DOSBox. Each case is laid out
// twice on drive C:, in V<case> with QUIBVIEW.EXE and in R<case> with
// QUIB.EXE, and one DOSBox session runs the preview on the first copy and
// the program on the second. For every case:
// - the preview leaves every file as it was, and creates none;
// - what the preview shows of the program's output (its "  | " lines) is
//   the program's standard output, line for line, and the error report it
//   shows (its "  > " lines) is the QUIB.ERR the program writes;
// - the exit status the preview says the run would end with is the
//   program's;
// - each message the preview calls changed is one the program changed, and
//   no other;
// - each message is described as quib-preview, the host's preview of the
//   same flavour, describes it on a host copy of the case;
// and then what the case itself expects: the rule, the refusal, the skip.
// Without dosbox installed the program reports itself skipped (exit code
// 77), or fails in CI.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/dos/dosbox.h"
#include "tests/e2e/harness.h"
#include "tests/preview/streamed_report.h"

namespace {

namespace fs = std::filesystem;
using dosbox::FilesOf;
using dosbox::Masked;
using streamed::AsStreamed;
using streamed::Comparable;
using streamed::ControlConfig;
using streamed::ControlMessages;
using streamed::ExpectChangedAsTheProgramChanged;
using streamed::Lines;
using streamed::MaskExampleDraws;
using streamed::Message;
using streamed::Records;
using streamed::Replaced;
using streamed::Shown;
using streamed::SplitLines;
using streamed::Upper;

constexpr int kSessionSeconds = 60;

const char kNews[] = "BASE/REPLIES/NEWS.MSG";
const char kMail[] = "BASE/REPLIES/MAIL.MSG";
const char kBaseConfig[] = "BASE/VESK/QUIB.CFG";
// The program files of a case folder, which FilesOf leaves out.
const std::vector<std::string> kPrograms = {"QUIB.EXE", "QUIBVIEW.EXE"};

using dosbox::CaseFile;

struct PreviewCase {
  std::string name{};  // at most 7 characters: V<name> and R<name> are 8.3 folders
  std::vector<CaseFile> files{};
  std::vector<std::pair<std::string, std::string>> env{};  // '@' is C:\<folder>
  std::string args{};
  int preview_status = 0;  // the preview's own exit status
  // Texts the preview's report must hold.
  std::vector<std::string> expected{};
  // Masks what differs between two runs (the random draws), in both texts.
  std::function<std::string(const std::string&)> mask{};
};

std::string RulesConfig() {
  return Lines({
      "DEFAULT \"Default Writer <default@example.org>\"",
      "PATTERN \"#|Deterministic\"",
      "PAD-HEADER \"Message-ID: \"",
      "\"Subject: news one\"::\"News One <news.one@example.org>\"",
      "\"^Newsgroups: comp.os\"::\"# Person <dp@example.org>\"",
      "\"subject: SHORT\"::\"A Replacement Name Too Long For The Old Value "
      "<too.long@example.org>\"",
      "\"Subject: no template\"",
  });
}

std::vector<std::string> NewsMessages() {
  return {Message("news one"), Message("news two", "Newsgroups: comp.os.msdos.misc\n"),
          "From: me@here\nSubject: short\nMessage-ID: <s@x>\n\nShort.\n",
          "Subject: no from line\n\nNothing to do.\n", Message("no template")};
}

// The bundled example base directory, under the case's BASE folder.
std::vector<CaseFile> Example() {
  std::vector<CaseFile> files;
  fs::path base = fs::path(QUIB_SOURCE_DIR) / "examples" / "base";
  for (const auto& entry : fs::recursive_directory_iterator(base)) {
    if (!entry.is_regular_file()) continue;
    files.push_back({"BASE/" + Upper(fs::relative(entry.path(), base).generic_string()),
                     e2e::FileBytes(entry.path())});
  }
  return files;
}

std::vector<PreviewCase> Cases() {
  std::vector<PreviewCase> cases;
  cases.push_back(
      {.name = "EXAMPLE",
       .files = Example(),
       .env = {{"LOGDIR", "@\\BASE"}},
       .expected =
           {"Base directory: C:\\VEXAMPLE\\BASE (from LOGDIR)",
            "in the base directory's vesk folder: C:\\VEXAMPLE\\BASE\\vesk\\QUIB.cfg: found",
            "rule 1 (\"Newsgroups: alt.test\") matches",
            "message 2 at offset 345, 302 bytes: REFUSED, unchanged",
            "room: 15 characters, needed: 30", "rule 3 (\"^To: friends@\") matches",
            "C:\\VEXAMPLE\\BASE\\replies\\NEWS.MSG: 3 messages, 2 changed, 0 unchanged, 1 refused",
            "QUIB.EXE would end with exit status 0"},
       .mask = MaskExampleDraws});
  // The rule without a From template is warned of: the preview's status
  // says to read the report first (4).
  cases.push_back(
      {.name = "RULES",
       .files = {{kNews, e2e::Packet(NewsMessages())},
                 {kMail, e2e::Packet({Message("mail one")})},
                 {kBaseConfig, RulesConfig()}},
       .env = {{"HOME", "@\\BASE"}},
       .preview_status = 4,
       .expected = {
           "(from HOME, since LOGDIR has no value)", "message 1 at offset 4, ",
           "rule 1 (\"Subject: news one\") matches; template \"News One <news.one@example.org>\"",
           "rule 2 (\"^Newsgroups: comp.os\") matches",
           "new From: \"Deterministic Person <dp@example.org>\"  (one draw", "REFUSED, unchanged",
           "rule 3 (\"subject: SHORT\") matches", "room: 7 characters, needed: 68",
           "no \"From: \" line in its header: unchanged",
           "rule 4 (\"Subject: no template\") matches; template DEFAULT",
           "  WARNING: line 7 \"\\\"Subject: no template\\\"\" is a rule without \"::\"",
           "5 messages, 3 changed, 1 unchanged, 1 refused", "in all: 4 messages would change",
           "1 warnings above: read them before the run"}});
  cases.push_back({.name = "DEBUG",
                   .files = {{kNews, e2e::Packet(NewsMessages())}, {kBaseConfig, RulesConfig()}},
                   .env = {{"LOGDIR", "@\\BASE"}},
                   .args = "-Dygfx-rzyy",
                   .preview_status = 2,
                   .expected = {"  |  -- quib dump begin --",
                                "Loaded configuration:\r\n   -- quib dump begin --",
                                "Packet C:\\VDEBUG\\BASE\\replies\\MAIL.MSG: skipped, file not "
                                "found (error 2)"}});
  cases.push_back({.name = "NOREPL",
                   .files = {{kBaseConfig, RulesConfig()}},
                   .env = {{"LOGDIR", "@\\BASE"}},
                   .preview_status = 2,
                   .expected = {"NEWS.MSG: skipped, path not found (error 3)",
                                "MAIL.MSG: skipped, path not found (error 3)",
                                "C:\\VNOREPL\\BASE\\replies\\NEWS.MSG: skipped\r\n",
                                "in all: nothing would change"}});
  // A packet that is a directory: the open is refused.
  cases.push_back({.name = "DIRPACK",
                   .files = {{"BASE/REPLIES/NEWS.MSG/", ""},
                             {kMail, e2e::Packet({Message("mail one")})},
                             {kBaseConfig, RulesConfig()}},
                   .env = {{"LOGDIR", "@\\BASE"}},
                   .preview_status = 2,
                   .expected = {"NEWS.MSG: skipped, access denied (error 5)",
                                "MAIL.MSG: 1 messages, 1 changed, 0 unchanged, 0 refused"}});
  cases.push_back(
      {.name = "NOCFG",
       .files = {{kNews, e2e::Packet({Message("news one")})}},
       .env = {{"LOGDIR", "@\\BASE"}},
       .preview_status = 1,
       .expected = {"QUIB.cfg: not found", "beside the program: C:\\VNOCFG\\QUIB.cfg: not found",
                    "cannot open C:\\VNOCFG\\QUIB.cfg, file not found (error 2): the run "
                    "takes the built-in From text and no rules"}});
  cases.push_back({.name = "NOBASE",
                   .files = {{kNews, e2e::Packet({Message("news one")})}},
                   .preview_status = 3,
                   .expected = {"Base directory: none", "no packet is walked",
                                "QUIB.EXE would end with exit status 12"}});
  // A packet larger than 64 KB whose last message is longer than the 8192
  // bytes read whole: the report is written as the run goes, so its length
  // costs the preview no memory.
  cases.push_back({.name = "BIG",
                   .files = {{kNews, streamed::BigPacket()},
                             {kMail, e2e::Packet({Message("mail one")})},
                             {kBaseConfig, RulesConfig()}},
                   .env = {{"HOME", "@\\BASE"}},
                   .preview_status = 4,
                   .expected = {"  message 25 at offset ", ", 9000 bytes: replaced",
                                "NEWS.MSG: 25 messages, 25 changed, 0 unchanged, 0 refused"}});
  // A negative length ends the walk of the news packet.
  cases.push_back({.name = "NEGLEN",
                   .files = {{kNews, e2e::Packet({Message("before")}) +
                                         std::string("\xFF\0\0\x10", 4) + Message("after")},
                             {kMail, e2e::Packet({Message("mail one")})},
                             {kBaseConfig, RulesConfig()}},
                   .env = {{"HOME", "@\\BASE"}},
                   .preview_status = 4,
                   .expected = {"the walk ends at offset 135: the length field is negative "
                                "(-16777200); what is there stays as it is\r\nPacket "}});
  // A packet that ends inside a length field: run-time error 100 and the
  // error report.
  cases.push_back(
      {.name = "TRUNC",
       .files = {{kNews, e2e::Packet({Message("first")}) + std::string("\0\0", 2)},
                 {kBaseConfig, RulesConfig()}},
       .env = {{"HOME", "@\\BASE"}},
       .preview_status = 3,
       .expected = {"NEWS.MSG: 1 messages, 1 changed, 0 unchanged, 0 refused",
                    "QUIB.EXE would write its error report to C:\\VTRUNC\\QUIB.ERR",
                    "  +| done.\r\n",
                    "QUIB.EXE would end with exit status 100 (a fatal run-time error)"}});
  // The error report cannot be created where a directory has its name: the
  // preview's create fails as the program's does.
  cases.push_back({.name = "NOREP",
                   .files = {{kNews, e2e::Packet({Message("first")}) + std::string("\0\0", 2)},
                             {kBaseConfig, RulesConfig()},
                             {"QUIB.ERR/", ""}},
                   .env = {{"HOME", "@\\BASE"}},
                   .preview_status = 3,
                   .expected = {"  | Could not write Error Infomation to C:\\VNOREP\\QUIB.ERR"}});
  // A message whose length field runs past the end of the packet.
  cases.push_back({.name = "SHORT",
                   .files = {{kNews, e2e::LengthField(500) + Message("cut short")},
                             {kBaseConfig, RulesConfig()}},
                   .env = {{"HOME", "@\\BASE"}},
                   .preview_status = 2,
                   .expected = {"the walk ends at offset 4: the file ends "}});
  // What the run would pass over in silence: a misspelt keyword, whose line
  // the program ignores, and a configuration with bare line feeds, which it
  // reads as one line. The report warns of each, and the preview ends with
  // ERRORLEVEL 4.
  cases.push_back(
      {.name = "TYPO",
       .files = {{kNews, e2e::Packet({Message("news one")})},
                 {kMail, e2e::Packet({Message("mail one")})},
                 {kBaseConfig, Lines({"DEFAULT \"Default Writer <default@example.org>\"",
                                      "PATERN \"#|Ann|Bob\""})}},
       .env = {{"LOGDIR", "@\\BASE"}},
       .preview_status = 4,
       .expected = {"  WARNING: line 2 \"PATERN \\\"#|Ann|Bob\\\"\" is ignored: it "
                    "begins with no keyword and is no rule\r\n",
                    "Preview status 4\r\n"}});
  cases.push_back(
      {.name = "BARELF",
       .files =
           {{kNews, e2e::Packet({Message("news one")})},
            {kMail, e2e::Packet({Message("mail one")})},
            {kBaseConfig,
             "DEFAULT \"Default Writer <default@example.org>\"\nPAD-HEADER \"Message-ID: \"\n"}},
       .env = {{"LOGDIR", "@\\BASE"}},
       .preview_status = 4,
       .expected = {"  WARNING: line 1 holds 2 line feeds: lines that end with a line feed alone "
                    "are read as one line",
                    "Preview status 4\r\n"}});
  // Blanks moved to the end of a pad header line that has lines after it,
  // over the lines between it and the From line.
  {
    const std::vector<streamed::Rewrite> moves =
        streamed::PadMoves("Default Writer <default@example.org>");
    const std::vector<streamed::Rewrite> mail(moves.rbegin(), moves.rend());
    cases.push_back(
        {.name = "PADMOVE",
         .files = {{kNews, e2e::Packet(streamed::Befores(moves))},
                   {kMail, e2e::Packet(streamed::Befores(mail))},
                   {kBaseConfig, Lines({"DEFAULT \"Default Writer <default@example.org>\""})}},
         .env = {{"LOGDIR", "@\\BASE"}},
         .expected = {
             "    pad header: \"Message-ID: <pad.1@example>\" ends with 1 more blanks\r\n",
             "    pad header: \"Message-ID: <pad.5@example>\" ends with 80 more blanks\r\n",
             "NEWS.MSG: 5 messages, 5 changed, 0 unchanged, 0 refused"}});
  }
  // Control characters and bytes beyond ASCII in the configuration and in
  // the messages: the report quotes them as escapes, the program's own
  // lines show them as they are.
  cases.push_back({.name = "CTRL",
                   .files = {{kNews, e2e::Packet(ControlMessages())},
                             {kMail, e2e::Packet({Message("mail one")})},
                             {kBaseConfig, ControlConfig()}},
                   .env = {{"LOGDIR", "@\\BASE"}},
                   .preview_status = 4,
                   .expected = {"rule 1 (\"Subject: tab\\there\") matches; template \"Tab Rule "
                                "\\u00E9 <tab@example.org>\"",
                                "    old From: \"Ren\\u00E9e\\tSender",
                                "the new From value holds the control character \"\\u0001\"",
                                "line 3 \"NOKEYWORD \\u007F\" is ignored"}});
  return cases;
}

// ---- Reading what the runs left -----------------------------------------------

struct Runs {
  dosbox::Result preview;
  dosbox::Result program;
  std::string host_preview;  // quib-preview's report on a host copy, for QUIB.EXE
  std::string host_folder;   // that copy
  std::map<std::string, std::string> laid_out;
  std::map<std::string, std::string> after_preview;
  std::map<std::string, std::string> after_program;
};

std::map<std::string, Runs>* runs = nullptr;

// QUIBVIEW.EXE started with each request of its usage, in the same session.
const char* const kUsageRequests[] = {"/?", "-?", "/h", "--help"};
std::vector<dosbox::Result>* usage_runs = nullptr;

// The usage, and no run: nothing is read or shown of the packets, and the
// status is 0 whatever the run would end with.
TEST(PreviewUsage, IsShownForEachRequestInsteadOfARun) {
  ASSERT_EQ(usage_runs->size(), std::size(kUsageRequests));
  for (size_t i = 0; i < usage_runs->size(); ++i) {
    const dosbox::Result& run = (*usage_runs)[i];
    SCOPED_TRACE(kUsageRequests[i]);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out.rfind("Usage: QUIBVIEW.EXE [ARGUMENT]... > VIEW.TXT\r\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("ERRORLEVEL:\r\n  0  the run would succeed\r\n"), std::string::npos);
    EXPECT_NE(run.out.find("  4  the run would go ahead: read the warnings first\r\n"),
              std::string::npos);
    EXPECT_EQ(run.out.find("Preview of a run"), std::string::npos) << run.out;
  }
}

void LayOut(const fs::path& folder, const PreviewCase& c, const char* program_file,
            const char* program_name) {
  dosbox::LayOut(folder, c.files);
  fs::copy_file(program_file, folder / program_name);
}

// Names a case in test output.
void PrintTo(const PreviewCase& c, std::ostream* os) {
  *os << c.name;
}

class PreviewRun : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(PreviewRun, ShowsWhatTheProgramDoesAndChangesNothing) {
  const PreviewCase& c = GetParam();
  const Runs& run = runs->at(c.name);
  ASSERT_NE(run.preview.exit_code, -1) << "QUIBVIEW.EXE hung or crashed";
  ASSERT_NE(run.program.exit_code, -1) << "QUIB.EXE hung or crashed";
  const std::string& report = run.preview.out;
  auto mask = [&c](const std::string& text) { return c.mask ? c.mask(text) : text; };

  EXPECT_EQ(run.after_preview, run.laid_out) << "the preview changed or created a file";
  EXPECT_EQ(run.preview.exit_code, c.preview_status) << report;

  // The program's own output and error report, as the preview shows them.
  std::string program_folder = "C:\\R" + c.name;
  std::string preview_folder = "C:\\V" + c.name;
  EXPECT_EQ(mask(Masked(Replaced(Shown(report, "  | "), preview_folder, program_folder))),
            mask(Masked(run.program.out)))
      << report;
  auto error_report = run.after_program.find("QUIB.ERR");
  if (error_report != run.after_program.end()) {
    EXPECT_EQ(Masked(Replaced(Shown(report, "  > "), preview_folder, program_folder)),
              Masked(error_report->second))
        << report;
  } else {
    EXPECT_EQ(report.find(" would write its error report "), std::string::npos) << report;
  }
  bool fatal = run.program.out.find("Runtime error ") != std::string::npos;
  EXPECT_NE(
      report.find("QUIB.EXE would end with exit status " + std::to_string(run.program.exit_code) +
                  (fatal ? " (a fatal run-time error)\r\n" : "\r\n")),
      std::string::npos)
      << report;

  ExpectChangedAsTheProgramChanged(report, preview_folder, run.laid_out, run.after_program, c.mask);

  // The whole report as quib-preview, the host's preview of the same
  // flavour, writes it on its own copy.
  EXPECT_NE(run.host_preview.find(" would end with exit status "), std::string::npos)
      << run.host_preview;
  EXPECT_EQ(mask(Comparable(report)),
            mask(Comparable(AsStreamed(run.host_preview, run.host_folder, preview_folder, "quib",
                                       "QUIB.EXE"))));

  for (const auto& text : c.expected)
    EXPECT_NE(report.find(text), std::string::npos) << text << "\n" << report;
}

INSTANTIATE_TEST_SUITE_P(Cases, PreviewRun, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<PreviewCase>& info) {
                           return info.param.name;
                         });

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (int missing = dosbox::MissingStatus()) return missing;
  e2e::TempBase work;
  fs::path drive = fs::path(work.Base()) / "C";
  std::map<std::string, Runs> all;
  std::vector<dosbox::Start> starts;
  for (const auto& c : Cases()) {
    std::vector<std::pair<std::string, std::string>> preview_env;
    std::vector<std::pair<std::string, std::string>> program_env;
    for (const auto& [name, value] : c.env) {
      preview_env.push_back({name, Replaced(value, "@", "C:\\V" + c.name)});
      program_env.push_back({name, Replaced(value, "@", "C:\\R" + c.name)});
    }
    LayOut(drive / ("V" + c.name), c, QUIB_DOS_PREVIEW_EXE, "QUIBVIEW.EXE");
    LayOut(drive / ("R" + c.name), c, QUIB_DOS_EXE, "QUIB.EXE");
    all[c.name].laid_out = FilesOf(drive / ("V" + c.name), kPrograms);
    starts.push_back({"V" + c.name, "QUIBVIEW.EXE", preview_env, c.args});
    starts.push_back({"R" + c.name, "QUIB.EXE", program_env, c.args});
  }
  // The usage's starts, in a folder of their own with no packets.
  LayOut(drive / "VHELP", Cases().front(), QUIB_DOS_PREVIEW_EXE, "QUIBVIEW.EXE");
  for (const char* request : kUsageRequests)
    starts.push_back({"VHELP", "QUIBVIEW.EXE", {{"LOGDIR", "C:\\VHELP"}}, request});
  // quib-preview, standing for QUIB.EXE in a host copy of each case folder.
  e2e::TempBase host;
  std::map<std::string, std::string> host_previews;
  std::map<std::string, std::string> host_folders;
  for (const auto& c : Cases()) {
    std::string folder = host.Path(c.name);
    LayOut(folder, c, QUIB_DOS_EXE, "QUIB.EXE");
    e2e::RunOptions options;
    for (const auto& [name, value] : c.env)
      options.env.push_back(name + "=" + Replaced(value, "@", folder));
    options.args = {"--color=never", "--program", folder + "/QUIB.EXE", "--"};
    if (!c.args.empty()) options.args.push_back(c.args);
    options.cwd = folder;
    host_previews[c.name] = host.RunFile(QUIB_PREVIEW_BINARY, options).out;
    host_folders[c.name] = folder;
  }

  std::string log;
  std::vector<dosbox::Result> results =
      dosbox::RunAll(drive.string(), work.Path("dosbox.conf"), starts, kSessionSeconds, log);
  size_t i = 0;
  for (const auto& c : Cases()) {
    Runs& run = all[c.name];
    run.preview = results[i++];
    run.program = results[i++];
    run.after_preview = FilesOf(drive / ("V" + c.name), kPrograms);
    run.after_program = FilesOf(drive / ("R" + c.name), kPrograms);
    run.host_preview = host_previews[c.name];
    run.host_folder = host_folders[c.name];
    if (run.preview.exit_code == -1 || run.program.exit_code == -1)
      std::cout << "DOSBox's output:\n" << log << "\n";
  }
  std::vector<dosbox::Result> usage(results.begin() + static_cast<std::ptrdiff_t>(i),
                                    results.end());
  usage_runs = &usage;
  runs = &all;
  return RUN_ALL_TESTS();
}
