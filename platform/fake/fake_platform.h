// An in-memory platform for unit tests of the logic: files as byte strings,
// captured standard output and screen writes, a settable clock, environment
// and command line, and failures injectable into every system operation.
#pragma once

#include <stdint.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace fake {

enum class Flavour { kDos, kOs2 };

// One primitive operation as the shared platform code asks it of the system;
// kReadBlock is a read into the read-ahead block, kSeek a seeking system's
// move (FileCalls::kSeeking).
enum class Op { kOpen, kCreate, kRead, kReadBlock, kWrite, kSeek, kSize, kClose, kStdOut, kMemory };

// How the files answer reads and writes at a position: as calls that take
// the position (the POSIX port's pread and pwrite), or as a system whose
// files keep a position of their own and are moved by a seek (DOS and OS/2,
// through platform/freestanding/system_position.h).
enum class FileCalls { kPositional, kSeeking };

struct Call {
  Op op;
  std::string name;       // the file's name; empty for standard output and memory
  uint32_t count;         // bytes asked for (read, write, standard output, memory)
  uint32_t position = 0;  // where a read or write goes
};

struct ScreenText {
  uint16_t column;
  uint16_t row;
  std::string text;
  uint8_t attribute;
  bool operator==(const ScreenText&) const = default;
};

struct State {
  Flavour flavour = Flavour::kDos;

  // "NAME=value" entries in their order.
  std::vector<std::string> environment;
  // The command line after the program name.
  std::string command_line;
  std::string program_path = "C:\\UTIL\\QUIB.EXE";

  // Files by name; names are matched without regard to letter case, as on
  // DOS. Directories are the listed ones and every parent of a file.
  std::map<std::string, std::string> files;
  std::set<std::string> directories;
  std::set<std::string> read_only;  // names of files that cannot be opened for writing

  DateTime now{2023, 3, 14, 2, 15, 7, 9, 42};
  uint32_t clock_seed = 0x12345678;
  uint16_t terminal_rows = 25;  // the OS/2 flavour's screen rows
  uint32_t error_place = 0x0012012F;
  bool stdout_immediate = true;
  size_t memory_limit = 1u << 20;

  FileCalls file_calls = FileCalls::kPositional;
  // The read-ahead block's bytes (0: none), and whether the shared code may
  // compare a write with them in place.
  uint32_t block_capacity = 0;
  bool block_in_reach = true;

  // Consulted before every primitive operation: a non-zero result makes it
  // fail with that error number and do nothing.
  std::function<int32_t(const Call&)> inject;
  // Consulted for every read and write the injection lets through: the most
  // bytes it moves, so that it comes back short.
  std::function<uint32_t(const Call&)> cut;

  // What the run produced.
  std::string stdout_bytes;
  std::string stderr_bytes;
  std::vector<ScreenText> screen;
  std::vector<Call> calls;
  size_t memory_in_use = 0;
  bool ended = false;
  int exit_status = -1;
};

// The platform's state; Reset() gives a fresh one and puts the shared
// platform code back to its start. Memory that a program which ended still
// held is given back then, as at a process's end, so nothing may point to it
// any more (ResetAll puts the logic's state back first).
State& Platform();
void Reset(Flavour flavour = Flavour::kDos);

// Puts the logic's state and then the platform back to the start of a run,
// so that one process can run the program many times.
void ResetAll(Flavour flavour = Flavour::kDos);

// Runs `body` as the program: returns the process exit status after the
// program ended through Halt or a fatal error (or -1 if `body` returned).
int Run(const std::function<void()>& body);

// Upper-cased name, as the fake compares file names.
std::string FoldName(const std::string& name);

// Convenience for file contents.
std::string& File(const std::string& name);
bool HasFile(const std::string& name);

}  // namespace fake
