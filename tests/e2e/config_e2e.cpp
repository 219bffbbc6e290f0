// End-to-end tests of the configuration in both programs: where the file is
// found, the messages when it is not, and the debug switch with its dump.
// No packets are laid out, so standard output holds only the banner, the
// configuration messages and the dump.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e/harness.h"

namespace {

using e2e::kBothPrograms;
using e2e::Program;
using e2e::ProgramName;
using e2e::RunOptions;
using e2e::RunResult;
using e2e::TempBase;

std::string Banner(Program program) {
  return std::string(" -*= Vesk! Quib! [") + (program == Program::kQuib ? "DOS" : "OS2") +
         "] 1.5 =*-\r\n";
}

// The configuration file's name: the program's own name with "cfg".
std::string CfgFile(Program program) {
  return std::string(ProgramName(program)) + ".cfg";
}

const char kConfiguration[] =
    "; the dump shows everything loaded\r\n"
    "DEFAULT \"Joe <#@x.org>\"\r\n"
    "\"^Newsgroups: alt.test\"::\"Ann <a@#.org>\"\r\n"
    "PATTERN \"#|a|b|c\"\r\n"
    "WRITESTDOUT \"no\"\r\n";

const char kDump[] =
    " -- quib dump begin --\r\n"
    "default =*> Joe <#@x.org>\r\n"
    "pad header =+> Message-ID: \r\n"
    "^Newsgroups: alt.test -*> Ann <a@#.org>\r\n"
    "[3]>> #|a|b|c\r\n"
    " -- quib dump end --\r\n";

TEST(E2eDebugSwitch, OnlyTheExactValueDumpsTheConfiguration) {
  struct Case {
    std::vector<std::string> args;
    bool dumps;
  };
  const Case cases[] = {
      {{"-Dygfx-rzyy"}, true},
      {{"/d:ygfx-rzyy"}, true},
      {{"other", "-d:ygfx-rzyy", "args"}, true},
      {{}, false},
      {{"-DYGFX-RZYY"}, false},
      {{"--Dygfx-rzyy"}, false},
      {{"-Dygfx-rzyy", "-Dx"}, false},
      {{"-Dygfx-rzyy", "-D:"}, false},
  };
  for (Program program : kBothPrograms) {
    TempBase base;
    base.WriteFile("vesk/" + CfgFile(program), kConfiguration);
    for (const Case& c : cases) {
      std::string shown;
      for (const std::string& arg : c.args) shown += " " + arg;
      SCOPED_TRACE(std::string(ProgramName(program)) + shown);
      RunResult run = base.Run(program, {.env = base.LogdirEnv(), .args = c.args});
      EXPECT_EQ(run.exit_code, 0);
      EXPECT_EQ(run.out, Banner(program) + (c.dumps ? kDump : ""));
      EXPECT_EQ(run.err, "");
    }
  }
}

// quib keeps 127 characters of its command line, as a DOS command tail
// does: a switch that ends on the 127th still counts, one character later
// it is cut and counts no more. quib2 keeps the whole line.
TEST(E2eDebugSwitch, QuibCutsTheCommandLineAfter127Characters) {
  for (size_t filler : {115u, 116u}) {
    const std::vector<std::string> args = {std::string(filler, 'x'), "-Dygfx-rzyy"};
    ASSERT_EQ(args[0].size() + 1 + args[1].size(), filler + 12);
    for (Program program : kBothPrograms) {
      SCOPED_TRACE(std::string(ProgramName(program)) + ", switch ending at " +
                   std::to_string(filler + 12));
      TempBase base;
      base.WriteFile("vesk/" + CfgFile(program), kConfiguration);
      RunResult run = base.Run(program, {.env = base.LogdirEnv(), .args = args});
      bool dumps = filler + 12 <= 127 || program == Program::kQuib2;
      EXPECT_EQ(run.out, Banner(program) + (dumps ? kDump : ""));
    }
  }
}

TEST(E2eConfiguration, FoundInVeskThenBesideTheProgram) {
  for (Program program : kBothPrograms) {
    SCOPED_TRACE(ProgramName(program));
    TempBase base;
    const std::string cfg = CfgFile(program);
    const RunOptions options{.env = base.LogdirEnv(), .args = {"-Dygfx-rzyy"}};
    auto dump_with_default = [](const std::string& from) {
      return " -- quib dump begin --\r\ndefault =*> " + from +
             "\r\npad header =+> Message-ID: \r\n -- quib dump end --\r\n";
    };

    // The other program's file is not this program's configuration.
    base.WriteFile(std::string("vesk/") + (program == Program::kQuib ? "quib2.cfg" : "quib.cfg"),
                   "DEFAULT \"not mine\"");
    base.WriteFile(cfg, "DEFAULT \"beside\"");
    RunResult run = base.Run(program, options);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, Banner(program) + dump_with_default("beside"));

    base.WriteFile("vesk/" + cfg, "DEFAULT \"in vesk\"");
    run = base.Run(program, options);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, Banner(program) + dump_with_default("in vesk"));
  }
}

TEST(E2eConfiguration, NeitherFileGivesBothMessagesAndTheBuiltInDefault) {
  for (Program program : kBothPrograms) {
    SCOPED_TRACE(ProgramName(program));
    TempBase base;
    const std::string cfg = CfgFile(program);
    RunResult run = base.Run(program, {.env = base.LogdirEnv(), .args = {"-Dygfx-rzyy"}});
    EXPECT_EQ(run.exit_code, 0);
    // The first candidate joins the base directory's value and the file name
    // with backslashes; the second is the program's path with "cfg".
    EXPECT_EQ(run.out, Banner(program) + "ERROR: Can not file quib.cfg.\r\n" +
                           "QUIB Error: can not open " + base.Base() + "\\vesk\\" + cfg + " or " +
                           base.Path(cfg) + "\r\n" +
                           " -- quib dump begin --\r\n"
                           "default =*> nobody@nowhere.invalid (Quib.Cfg Inaccessable)\r\n"
                           "pad header =+> Message-ID: \r\n"
                           " -- quib dump end --\r\n");
  }
}

// The existence test is a directory search: a '*' or '?' in the program's
// name (and so in the configuration's) is a wildcard there, while the open
// that follows takes the name as it stands and fails. '*' matches an empty
// run too, '?' exactly one character, in any letter case.
TEST(E2eConfiguration, WildcardsInTheNameCountOnlyForTheExistenceTest) {
  struct Case {
    const char* program;  // the program's file name
    const char* present;  // the one file in vesk/, "" for none
    bool found;
  };
  const Case cases[] = {
      {"qu?b", "quib.cfg", true},  {"q*b", "quib.cfg", true},    {"q*ib", "quib.cfg", true},
      {"quib*", "quib.cfg", true}, {"*", "QUIB.CFG", true},      {"qu?b", "qub.cfg", false},
      {"q?b", "quib.cfg", false},  {"quib?", "quib.cfg", false}, {"*", "", false},
  };
  for (Program program : kBothPrograms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(ProgramName(program)) + " as " + c.program + ", vesk/" + c.present);
      TempBase base;
      base.MakeDirectory("vesk");
      if (*c.present != '\0') base.WriteFile(std::string("vesk/") + c.present, "DEFAULT \"x\"");
      base.CopyProgram(program, c.program);
      RunResult run = base.RunFile(c.program, {.env = base.LogdirEnv()});
      EXPECT_EQ(run.exit_code, 0);
      const std::string cfg = std::string(c.program) + ".cfg";
      EXPECT_EQ(run.out, Banner(program) + (c.found ? "" : "ERROR: Can not file quib.cfg.\r\n") +
                             "QUIB Error: can not open " + base.Base() + "\\vesk\\" + cfg + " or " +
                             base.Path(cfg) + "\r\n");
    }
  }
}

// A configuration that the user may read but not write is read all the
// same: it is opened for reading only.
TEST(E2eConfiguration, ReadOnlyFileIsUsed) {
  QUIB_E2E_NEEDS_UNPRIVILEGED_RUN();
  for (Program program : kBothPrograms) {
    SCOPED_TRACE(ProgramName(program));
    TempBase base;
    base.WriteFile("vesk/" + CfgFile(program), kConfiguration);
    base.SetMode("vesk/" + CfgFile(program), 0444);
    RunResult run =
        base.Run(program, {.env = base.LogdirEnv(), .args = {"-Dygfx-rzyy"}, .unprivileged = true});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, Banner(program) + kDump);
  }
}

TEST(E2eConfiguration, DirectoryOfTheConfigurationsNameCannotBeOpened) {
  for (Program program : kBothPrograms) {
    SCOPED_TRACE(ProgramName(program));
    TempBase base;
    const std::string cfg = CfgFile(program);
    base.MakeDirectory("vesk/" + cfg);
    base.WriteFile(cfg, "DEFAULT \"beside\"");  // not tried: the first candidate exists
    RunResult run = base.Run(program, {.env = base.LogdirEnv()});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, Banner(program) + "QUIB Error: can not open " + base.Base() + "\\vesk\\" +
                           cfg + " or " + base.Path(cfg) + "\r\n");
  }
}

}  // namespace
