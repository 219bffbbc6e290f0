// What the preview sees of one run of the program's logic: the files the
// run looks for and opens, each message the walker hands over with the
// decision DoReplace took for it and the bytes it would write back, what the
// run prints, and how it ends. The preview's port fills it while the logic
// runs; the report reads it once the run has ended.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "driver/driver_state.h"

namespace preview {

// An existence test of the configuration search: the path as the program
// tests it (cut to 50 characters, no trailing backslash) and its answer.
struct Lookup {
  std::string path;
  bool found = false;
};

// One open of the configuration file, as a text file for reading.
struct ConfigOpen {
  std::string path;   // as the program opens it
  std::string host;   // the file of this system that name maps to
  int32_t error = 0;  // the program's error number; 0 when it opened
};

struct Message {
  uint32_t number = 0;    // 1-based within its packet
  uint32_t position = 0;  // file position of its first byte, after the length field
  int32_t length = 0;     // the length field
  ReplaceDecision decision{};
  std::string match;          // the matching rule's match text as the dump shows it
  std::string from_template;  // the template taken; empty when none
  bool has_template = false;
  bool placeholders = false;  // the template holds placeholders: the expansion is one draw
  std::string expansion;
  std::string old_bytes;  // the bytes the walker read, as they are in the file
  std::string new_bytes;  // the bytes it would write back over them
  bool written = false;
};

struct PacketWalk {
  std::string path;  // as the program opens it
  std::string host;  // the file of this system that name maps to
  int32_t open_error = 0;
  int32_t handle = -1;
  std::vector<Message> messages;
  // A read that found fewer bytes than asked for: the file ends there, and
  // the walk of the packet with it.
  bool read_came_short = false;
  uint32_t short_position = 0;
  uint32_t short_asked = 0;
  uint32_t short_found = 0;
  // A length field that is negative: the walk of the packet ends after it.
  bool negative_length = false;
  uint32_t negative_offset = 0;  // the field's own offset
  int32_t negative_value = 0;
};

struct Observed {
  // The program file the run stands for: its name gives the configuration's.
  std::string program_path;
  // Set once the base directory is chosen: the variable's name and value.
  bool base_chosen = false;
  std::string home_var;
  std::string base;

  std::vector<Lookup> lookups;
  std::vector<ConfigOpen> config_opens;
  // The configuration as the debug switch dumps it, taken once it is loaded.
  bool dumped = false;
  std::string dump;

  std::vector<PacketWalk> packets;

  // What the program would print on standard output and standard error.
  std::string output;
  std::string error_output;
  // The error report it would write after a fatal error, and where.
  bool report_created = false;
  std::string report_path;
  std::string report_text;
  int32_t report_handle = -1;

  // How the run ends: its exit status, and whether a fatal run-time error
  // ended it.
  int32_t exit_code = 0;
  bool fatal = false;
};

extern Observed Run;

// The walker's message observer (Driver.Observer).
void ObserveMessage(uint32_t position, int32_t length);

// The configuration as the debug switch dumps it, into Run.dump: once, the
// first time it is called.
void TakeDump();

}  // namespace preview
