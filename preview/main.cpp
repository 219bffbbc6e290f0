// quib-preview and quib2-preview: run the program's logic, unchanged, on a
// port that changes nothing on disk, and report every change the run would
// make. There is one preview per flavour, built as quib and quib2 are built
// (the POSIX port takes its flavour when it is compiled), so that each
// previews exactly the program it stands beside.
//
//   quib-preview [--program FILE] [-- ARGUMENT...]
//
// The run sees the ARGUMENTs as the program's command line (the debug
// switch, say). FILE is the program file the run stands for, by default the
// program beside the preview: its name and place give the configuration
// file's.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "driver/driver_state.h"
#include "platform/platform.h"
#include "platform/posix/flavour.h"
#include "platform/posix/start_up.h"
#include "preview/observed.h"
#include "preview/report.h"

namespace {

const char* ProgramName() {
  return kOs2System ? "quib2" : "quib";
}

std::string Directory(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The program file as the running program would know itself: its real path
// when it exists, otherwise the absolute form of the name given.
std::string ProgramFile(const std::string& given) {
  char resolved[PATH_MAX];
  if (realpath(given.c_str(), resolved) != nullptr) return resolved;
  if (!given.empty() && given[0] == '/') return given;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return given;
  return std::string(cwd) + "/" + given;
}

std::string BesideThePreview() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string here = n > 0 ? Directory(std::string(self, static_cast<size_t>(n))) : ".";
  return here + "/" + ProgramName();
}

[[noreturn]] void UsageError(const char* preview, const std::string& what) {
  fprintf(stderr, "%s: %s\nUsage: %s [--program FILE] [-- ARGUMENT...]\n", preview, what.c_str(),
          preview);
  exit(preview::kUsageError);
}

}  // namespace

String255 ProgramPath() {
  return String255(preview::Run.program_path.c_str());
}

int main(int argc, char** argv) {
  std::string program;
  // The run's own command line: argv[0], then what follows "--".
  std::vector<char*> run_argv = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--") {
      run_argv.insert(run_argv.end(), argv + i + 1, argv + argc);
      break;
    }
    if (arg == "--program" && i + 1 < argc) {
      program = argv[++i];
    } else if (arg.rfind("--program=", 0) == 0) {
      program = arg.substr(strlen("--program="));
    } else {
      UsageError(argv[0], "unknown option " + arg);
    }
  }
  preview::Run.program_path = ProgramFile(program.empty() ? BesideThePreview() : program);

  KeepArguments(static_cast<int>(run_argv.size()), run_argv.data());
  FilesStartUp();
  Driver.Observer = preview::ObserveMessage;
  ProgramMain();
}
