// What the report says of a run, worked out once from what the preview saw,
// for the plain text and the JSON alike.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "preview/observed.h"

namespace preview {

// "quib" or "quib2": the program the preview stands for.
const char* ProgramName();

// An error number of the program's, with its meaning where it is one that
// opening a file meets.
std::string ErrorText(int32_t error);

// The message's bytes would change.
bool Changed(const Message& message);

// "changed", "unchanged" or "refused".
const char* Verdict(const Message& message);

// The old From value: the room between "From: " and its line's end, or,
// when no line feed ends it within the header, the rest of its line.
std::string OldFrom(const Message& message);

// Where the blanks go that a shorter value leaves.
struct PadChange {
  uint32_t blanks = 0;       // 0: none (the value fits exactly, or nothing changes)
  bool on_pad_line = false;  // at the end of the pad header line, else after the value
  std::string pad_line;      // the pad header line as it was
};
PadChange PadChangeOf(const Message& message);

struct Counts {
  size_t seen = 0;
  size_t changed = 0;
  size_t unchanged = 0;
  size_t refused = 0;
};
Counts CountsOf(const PacketWalk& packet);

// The messages the run would change, in all its packets.
size_t ChangedInAll(const Observed& run);

// The preview's exit statuses.
enum Status : int {
  kRunWouldSucceed = 0,
  kConfigurationNotRead = 1,  // the run would take the built-in From text
  kPacketNotOpened = 2,       // the run would skip a packet
  kRunWouldFail = 3,          // the run would end with a status other than 0
  kUsageError = 64,
};

// The preview's status for what it saw.
int StatusOf(const Observed& run);

}  // namespace preview
