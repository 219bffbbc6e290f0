/*
 * Turns a list of program starts into two batch files, runs them in a single DOSBox process and
 * reads the outcome back from files on the mounted drive. RunBatch writes the steps of each start,
 * ExitCodeBatch the helper called after each program, and RunAll launches DOSBox and gathers one
 * result per start, in the same order. The start folders must exist before RunAll, because the
 * batch redirects into them; LayOut makes them. FilesOf and Masked then prepare what the runs left
 * for comparison.
 */
#include "tests/dos/dosbox.h"
#include "tests/e2e/harness.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

namespace dosbox {
namespace {

namespace fs = std::filesystem;

// Emulated hardware kept to what a console program needs: no sound, no
// serial ports, a fixed and fast processor.
const char kConfiguration[] =
    "[sdl]\nfullscreen=false\noutput=surface\n"
    "[dosbox]\nmachine=svga_s3\nmemsize=16\n"
    "[cpu]\ncore=dynamic\ncycles=fixed 1000000\n"
    "[mixer]\nnosound=true\n"
    "[sblaster]\nsbtype=none\n"
    "[gus]\ngus=false\n"
    "[speaker]\npcspeaker=false\ntandy=off\n"
    "[midi]\nmpu401=none\n"
    "[serial]\nserial1=disabled\nserial2=disabled\n"
    "[autoexec]\n";

// Writes `lines` with DOS line ends.
void WriteBatch(const fs::path& path, const std::vector<std::string>& lines) {
  std::ofstream file(path, std::ios::binary);
  for (const auto& line : lines) file << line << "\r\n";
}

// EXITCODE.BAT <folder> appends the exit code of the last program to
// C:\<folder>\RC.TXT. ERRORLEVEL n is true for every code of n or more, so
// the first test that holds, from 255 down, names the code.
std::vector<std::string> ExitCodeBatch() {
  std::vector<std::string> lines = {"@ECHO OFF"};
  for (int n = 255; n >= 0; --n)
    lines.push_back("IF ERRORLEVEL " + std::to_string(n) + " GOTO L" + std::to_string(n));
  for (int n = 255; n >= 0; --n) {
    lines.push_back(":L" + std::to_string(n));
    lines.push_back("ECHO " + std::to_string(n) + ">>C:\\%1\\RC.TXT");
    // Without this jump the batch would run on into the labels below and append every lower code
    // as well.
    lines.push_back("GOTO END");
  }
  lines.push_back(":END");
  return lines;
}

// The variables DOSBox's shell starts with, in its order.
const std::pair<const char*, const char*> kShellVariables[] = {{"PATH", "Z:\\"},
                                                               {"COMSPEC", "Z:\\COMMAND.COM"}};

std::vector<std::string> RunBatch(const std::vector<Start>& starts) {
  std::vector<std::string> lines = {"@ECHO OFF"};
  for (const auto& start : starts) {
    const std::string folder = "C:\\" + start.folder + "\\";
    // SET takes a variable out of the environment and puts a new one at
    // its end; the program gets a copy in the shell's order.
    if (start.env_alone)
      for (const auto& [name, value] : kShellVariables)
        lines.push_back(std::string("SET ") + name + "=");
    for (const auto& [name, value] : start.env) lines.push_back("SET " + name + "=" + value);
    // Listed after the variables are set and before the program starts, so ENV.TXT shows what the
    // program is given.
    if (start.env_alone) lines.push_back("SET >" + folder + "ENV.TXT");
    // The full path keeps the start independent of PATH, which env_alone has just cleared.
    std::string command = folder + start.program;
    if (!start.args.empty()) command += " " + start.args;
    lines.push_back(command + " >" + folder + "OUT.TXT");
    // Comes straight after the program, before another command can change ERRORLEVEL. CALL brings
    // control back here; without it RUN.BAT would end after the first start.
    lines.push_back("CALL C:\\EXITCODE.BAT " + start.folder);
    for (const auto& [name, value] : start.env) lines.push_back("SET " + name + "=");
    if (start.env_alone)
      for (const auto& [name, value] : kShellVariables)
        lines.push_back(std::string("SET ") + name + "=" + value);
  }
  return lines;
}

// Single quotes for the shell.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so the string is closed, an escaped quote
  // added and the string opened again: it's becomes 'it'\''s'.
  for (char ch : text) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

}  // namespace

int MissingStatus() {
  if (!Find().empty()) return 0;
  std::cout << "dosbox is not installed (Debian package dosbox)\n";
  if (e2e::MissingToolFails()) {
    std::cout << "CI=true: a test that cannot run fails\n";
    return 1;
  }
  return 77;
}

std::string Find() {
  const char* path = getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty entry in PATH means the current directory, as it does for the shell.
    fs::path candidate = fs::path(dir.empty() ? "." : dir) / "dosbox";
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

std::vector<Result> RunAll(const std::string& drive, const std::string& config,
                           const std::vector<Start>& starts, int timeout_seconds,
                           std::string& log) {
  // The temporary stream closes at the end of the statement, so the configuration is on disk
  // before DOSBox reads it.
  std::ofstream(config, std::ios::binary) << kConfiguration;
  WriteBatch(fs::path(drive) / "EXITCODE.BAT", ExitCodeBatch());
  WriteBatch(fs::path(drive) / "RUN.BAT", RunBatch(starts));

  // Without "call" DOSBox would not come back from the batch to the exit;
  // a program that hangs keeps it running until the time-out.
  fs::path log_file = fs::path(config).parent_path() / "dosbox.log";
  std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout " +
                        std::to_string(timeout_seconds) + " " + Quoted(Find()) + " -conf " +
                        Quoted(config) + " -c " + Quoted("mount c " + drive) + " -c c: -c " +
                        Quoted("call RUN.BAT") + " -c exit </dev/null >" +
                        Quoted(log_file.string()) + " 2>&1";
  int status = system(command.c_str());
  log = e2e::FileBytes(log_file);
  // A bad end is only noted in the log, and the starts that finished still give their results. The
  // number is the raw wait status: a time-out, exit code 124 from timeout, shows as 31744 (124 *
  // 256).
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    log += "\n(dosbox ended with status " + std::to_string(status) + ")";

  std::vector<Result> results;
  for (const auto& start : starts) {
    Result result;
    // Results are found by folder alone, so each start needs a folder of its own; two in one
    // folder would share RC.TXT and OUT.TXT.
    fs::path folder = fs::path(drive) / start.folder;
    std::string codes = e2e::FileBytes(folder / "RC.TXT");
    // With no text from RC.TXT the exit code stays -1, which tells a hung program from one that
    // ended with 0.
    if (!codes.empty()) result.exit_code = atoi(codes.c_str());
    result.out = e2e::FileBytes(folder / "OUT.TXT");
    if (start.env_alone) result.env = e2e::FileBytes(folder / "ENV.TXT");
    results.push_back(result);
  }
  return results;
}

void LayOut(const std::string& folder, const std::vector<CaseFile>& files) {
  std::filesystem::create_directories(folder);
  for (const auto& file : files) {
    std::filesystem::path path = std::filesystem::path(folder) / file.path;
    // The path must not be empty, since back() needs a last character.
    if (file.path.back() == '/') {
      std::filesystem::create_directories(path);
      continue;
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << file.bytes;
  }
}

std::map<std::string, std::string> FilesOf(const std::string& folder,
                                           const std::vector<std::string>& programs) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::string name = std::filesystem::relative(entry.path(), folder).generic_string();
    for (char& ch : name) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    // The whole relative path is compared, so only files directly in the folder are left out:
    // SUB/OUT.TXT is kept.
    if (name == "OUT.TXT" || name == "RC.TXT" || name == "ENV.TXT" ||
        std::find(programs.begin(), programs.end(), name) != programs.end())
      continue;
    files[name] = e2e::FileBytes(entry.path());
  }
  return files;
}

std::string Masked(const std::string& text) {
  // Only the address is replaced; the error number stays, so two different errors still compare
  // unequal. "Runtime error 003 at 12AB:0040." becomes "Runtime error 003 at SSSS:OOOO."
  std::string masked = std::regex_replace(
      text, std::regex("(Runtime error [0-9]{3} at )[0-9A-F]{4}:[0-9A-F]{4}\\."), "$1SSSS:OOOO.");
  masked = std::regex_replace(masked, std::regex("(Error Code:  -?[0-9]+ at )[0-9A-F]{8}"),
                              "$1XXXXXXXX");
  // Matches only at the start of a line and stops before the line end, so "\r\n" survives and a
  // difference in line ends still shows.
  return std::regex_replace(masked, std::regex("(^|\n)Date:  [^\r\n]*"), "$1Date:  ...");
}

}  // namespace dosbox
