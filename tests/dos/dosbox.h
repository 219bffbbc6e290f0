// Runs many program starts in one DOSBox session: a batch file on drive C:
// sets the environment of each start, runs the program with its standard
// output redirected to a file, and records the exit code.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace dosbox {

// One program start of the batch.
struct Start {
  std::string folder;   // the folder on drive C: that holds the program, e.g. "RULES"
  std::string program;  // the program's file name in that folder, e.g. "QUIB.EXE"
  // Variables set before the start and cleared after it, in this order.
  std::vector<std::pair<std::string, std::string>> env;
  std::string args;  // the command tail
  // The shell's own variables (PATH and COMSPEC, which DOSBox puts first)
  // are cleared before the start and set again after it: `env` alone, in
  // its order, is the program's environment.
  bool env_alone = false;
};

// What DOSBox left of one start: the exit code (-1 when none was recorded,
// for example when the program hung), the bytes of standard output, and
// with `env_alone` the environment the program was started with, as SET
// lists it (ENV.TXT in the start's folder).
struct Result {
  int exit_code = -1;
  std::string out;
  std::string env;
};

// The dosbox program on the PATH; empty when it is not installed.
std::string Find();

// The exit status of a test program that finds no dosbox (77, which ctest
// counts as skipped; 1 in CI, where a test that cannot run fails), after
// saying so on standard output; 0 when dosbox is there.
int MissingStatus();

// Runs `starts` in one DOSBox session with `drive` (an existing directory on
// this machine) mounted as C:. The batch files and the captured outputs are
// left in `drive` (RUN.BAT, EXITCODE.BAT, and OUT.TXT / RC.TXT / ENV.TXT in
// each start's folder); `config` is the path of the DOSBox configuration file to
// write. A session that does not end within `timeout_seconds` is killed.
// `log` gets DOSBox's own output.
std::vector<Result> RunAll(const std::string& drive, const std::string& config,
                           const std::vector<Start>& starts, int timeout_seconds, std::string& log);

// A file of a case folder, by its path relative to the folder with '/'
// between the parts; a path ending in '/' makes an empty directory.
struct CaseFile {
  std::string path;
  std::string bytes;
};

// Makes `folder` and lays out `files` in it.
void LayOut(const std::string& folder, const std::vector<CaseFile>& files);

// Every file below `folder` by its upper-case relative path with '/', but
// the program files `programs` (upper-case names) and what the batch
// captured (OUT.TXT, RC.TXT, ENV.TXT).
std::map<std::string, std::string> FilesOf(const std::string& folder,
                                           const std::vector<std::string>& programs);

// Sets aside what differs between any two runs or builds of a DOS program's
// output or error report: the places of fatal errors and the date and time
// of the report.
std::string Masked(const std::string& text);

}  // namespace dosbox
