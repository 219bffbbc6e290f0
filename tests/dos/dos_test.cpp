// Runs every case through QUIB.EXE in one DOSBox session and through the
// host quib on identical copies, then compares case by case. Without dosbox
// installed the whole program reports itself skipped (exit code 77), or
// fails in CI.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>

#include "gtest/gtest.h"
#include "tests/dos/dos_case.h"
#include "tests/dos/dosbox.h"
#include "tests/e2e/harness.h"

namespace dos_test {
namespace {

namespace fs = std::filesystem;

constexpr int kSessionSeconds = 60;
const char kProgram[] = "QUIB.EXE";

struct CaseRuns {
  Outcome dos;
  Outcome host;
  std::string host_folder;  // the host copy of the case folder
};

std::string WithFolder(const std::string& value, const std::string& folder) {
  std::string result;
  for (char ch : value) result += ch == '@' ? folder : std::string(1, ch);
  return result;
}

std::vector<std::string> SplitArgs(const std::string& args) {
  std::vector<std::string> parts;
  std::istringstream words(args);
  std::string word;
  while (words >> word) parts.push_back(word);
  return parts;
}

// The host quib's texts as QUIB.EXE would write them: its folder becomes
// C:\<folder>. The host path of the program has a slash where DOS has a
// backslash; the base directories come from the same values with '@'.
std::string AsDos(std::string text, const std::string& host_folder, const std::string& folder) {
  auto replace = [&text](const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  };
  replace(host_folder + "/", "C:\\" + folder + "\\");
  replace(host_folder, "C:\\" + folder);
  return text;
}

using dosbox::Masked;

class Session {
 public:
  // Lays out every case twice, runs the host quib on its copies, and runs
  // QUIB.EXE on the others in one DOSBox session.
  void Run() {
    const auto& cases = AllCases();
    fs::path drive = fs::path(work_.Base()) / "C";
    std::vector<dosbox::Start> starts;
    for (const auto& c : cases) {
      CaseRuns runs;
      dosbox::LayOut(drive / c.folder, c.files);
      fs::copy_file(QUIB_DOS_EXE, drive / c.folder / kProgram);
      std::vector<std::pair<std::string, std::string>> dos_env;
      for (const auto& [name, value] : c.env)
        dos_env.push_back({name, WithFolder(value, "C:\\" + c.folder)});
      starts.push_back({c.folder, kProgram, dos_env, c.args, c.env_alone});

      if (c.like_host) {
        runs.host_folder = host_.Path(c.folder);
        dosbox::LayOut(runs.host_folder, c.files);
        host_.CopyProgram(e2e::Program::kQuib, c.folder + "/" + kProgram);
        e2e::RunOptions options;
        for (const auto& [name, value] : c.env)
          options.env.push_back(name + "=" + WithFolder(value, runs.host_folder));
        options.args = SplitArgs(c.args);
        options.cwd = runs.host_folder;
        e2e::RunResult result = host_.RunFile(runs.host_folder + "/" + kProgram, options);
        runs.host.exit_code = result.exit_code;
        runs.host.out = result.out;
        runs.host.files = dosbox::FilesOf(runs.host_folder, {kProgram});
      }
      runs_[c.folder] = runs;
    }

    std::string log;
    std::vector<dosbox::Result> results =
        dosbox::RunAll(drive.string(), work_.Path("dosbox.conf"), starts, kSessionSeconds, log);
    bool all_ended = true;
    for (size_t i = 0; i < cases.size(); ++i) {
      Outcome& dos = runs_[cases[i].folder].dos;
      dos.exit_code = results[i].exit_code;
      dos.out = results[i].out;
      dos.env = results[i].env;
      dos.files = dosbox::FilesOf(drive / cases[i].folder, {kProgram});
      all_ended = all_ended && dos.exit_code != -1;
    }
    // The log's last redirections name the start that never ended.
    if (!all_ended) std::cout << "DOSBox's output:\n" << log << "\n";
  }

  const CaseRuns& Of(const std::string& folder) const { return runs_.at(folder); }

 private:
  e2e::TempBase work_;  // the DOSBox configuration and, in C/, drive C:
  e2e::TempBase host_;  // the host copies of the case folders
  std::map<std::string, CaseRuns> runs_;
};

Session* session = nullptr;

class DosRun : public ::testing::TestWithParam<DosCase> {};

TEST_P(DosRun, MatchesHostAndExpectations) {
  const DosCase& c = GetParam();
  const CaseRuns& runs = session->Of(c.folder);
  const Outcome& dos = runs.dos;
  ASSERT_NE(dos.exit_code, -1) << "QUIB.EXE hung or crashed before it ended (DOSBox's output is "
                                  "printed before the tests)";

  if (c.like_host) {
    const Outcome& host = runs.host;
    EXPECT_EQ(dos.exit_code, host.exit_code);
    EXPECT_EQ(Masked(dos.out), Masked(AsDos(host.out, runs.host_folder, c.folder)));
    std::vector<std::string> dos_names;
    std::vector<std::string> host_names;
    for (const auto& [name, bytes] : dos.files) dos_names.push_back(name);
    for (const auto& [name, bytes] : host.files) host_names.push_back(name);
    EXPECT_EQ(dos_names, host_names);
    for (const auto& [name, bytes] : dos.files) {
      auto other = host.files.find(name);
      if (other == host.files.end()) continue;
      if (name == "QUIB.ERR")
        EXPECT_EQ(Masked(bytes), Masked(AsDos(other->second, runs.host_folder, c.folder)));
      else
        EXPECT_TRUE(bytes == other->second) << name << " differs";
    }
  }
  if (c.check) c.check(dos);
}

INSTANTIATE_TEST_SUITE_P(Cases, DosRun, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<DosCase>& info) {
                           return info.param.folder;
                         });

}  // namespace
}  // namespace dos_test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (int missing = dosbox::MissingStatus()) return missing;
  auto session = std::make_unique<dos_test::Session>();
  session->Run();
  dos_test::session = session.get();
  return RUN_ALL_TESTS();
}
