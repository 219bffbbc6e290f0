// Running QUIB2.EXE in the OS/2 emulator (2ine's lx_loader under qemu-i386:
// this machine runs no 32-bit code of its own), for the OS/2 tests and the
// test of the OS/2 archive.
#pragma once

#include <string>
#include <vector>

namespace os2emu {

// Whether the emulator built in `emulator_dir` and qemu-i386 are there.
bool Ready(const std::string& emulator_dir);

// A path of this machine as the emulated program names it: the emulator's
// drive C: is this machine's root.
std::string DrivePath(const std::string& host);

struct RunSpec {
  std::string emulator_dir;           // lx_loader and the emulator's libraries
  std::string folder;                 // holds QUIB2.EXE; the working directory
  std::vector<std::string> prefix{};  // run before qemu (setpriv, faketime)
  std::vector<std::string> args{};    // the program's arguments
  std::vector<std::string> env{};     // the program's environment
  int out_fd = -1;                    // standard output; -1: captured
  unsigned screen_rows = 25;          // the emulated screen's rows
  std::string program = "QUIB2.EXE";  // the program file in the folder
};

struct Result {
  int exit_code = -1;  // -1 when it did not exit
  std::string out;     // standard output, when captured
  std::string err;
  std::string screen;  // the emulator's dump of the VIO screen; empty when never written
};

// Links the emulator's libraries into the folder (it loads them from the
// working directory), keeps its configuration, captured output and screen
// dump in <folder>/xdg, and runs QUIB2.EXE there. faketime's library, when
// a prefix preloads it, is kept from the 32-bit guest.
Result RunQuib2(const RunSpec& spec);

}  // namespace os2emu
