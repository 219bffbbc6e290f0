/*
 * Runs an OS/2 program as an emulated child process and gathers its results through files.
 * RunQuib2 prepares the folder, builds environment and command line, waits for the child, and only
 * then reads output, errors and screen dump back. Callers check Ready first and use DrivePath for
 * paths the guest will see.
 */
#include "tests/os2/emulator_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/e2e/harness.h"

namespace os2emu {

namespace fs = std::filesystem;

bool Ready(const std::string& emulator_dir) {
  return !emulator_dir.empty() && fs::exists(emulator_dir + "/lx_loader") &&
         !e2e::FindOnPath("qemu-i386").empty();
}

std::string DrivePath(const std::string& host) {
  // "/tmp/a" becomes "C:\tmp\a".
  std::string path = "C:" + host;
  for (char& ch : path)
    if (ch == '/') ch = '\\';
  return path;
}

Result RunQuib2(const RunSpec& spec) {
  const fs::path folder = spec.folder;
  // create_symlink throws when the name already exists, so each run needs a fresh folder.
  for (const auto& entry : fs::directory_iterator(spec.emulator_dir))
    if (entry.path().filename().string().starts_with("lib"))
      fs::create_symlink(entry.path(), folder / entry.path().filename());
  // The tests' file comparison skips names that start with "xdg", so nothing kept here counts as
  // program output.
  const fs::path xdg = folder / "xdg";
  fs::create_directories(xdg);
  std::vector<std::string> env = spec.env;
  env.push_back("XDG_CONFIG_HOME=" + xdg.string());
  env.push_back("TWOINE_VIO_DUMP=" + (xdg / "screen.txt").string());
  env.push_back("TWOINE_VIO_ROWS=" + std::to_string(spec.screen_rows));
  std::vector<std::string> argv = spec.prefix;
  // The prefix stays in front because it launches qemu; -U and its variable must precede lx_loader
  // to be read as qemu's own option.
  for (const std::string& arg :
       {e2e::FindOnPath("qemu-i386"), std::string("-U"), std::string("LD_PRELOAD"),
        spec.emulator_dir + "/lx_loader", spec.program})
    argv.push_back(arg);
  argv.insert(argv.end(), spec.args.begin(), spec.args.end());

  const std::string out_path = (xdg / "out").string();
  const std::string err_path = (xdg / "err").string();
  int out_fd = spec.out_fd >= 0
                   ? spec.out_fd
                   : open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  int status = e2e::WaitProcess(e2e::StartProcess({.argv = argv,
                                                   .env = env,
                                                   .cwd = folder.string(),
                                                   .out_fd = out_fd,
                                                   .err_fd = err_fd,
                                                   .timeout_seconds = 60}));
  // A descriptor passed in the spec stays open; its caller closes it.
  if (spec.out_fd < 0) close(out_fd);
  close(err_fd);
  Result result;
  // A child ended by a signal keeps exit_code at -1.
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  result.out = e2e::FileBytes(out_path);
  result.err = e2e::FileBytes(err_path);
  result.screen = e2e::FileBytes((xdg / "screen.txt").string());
  return result;
}

}  // namespace os2emu
