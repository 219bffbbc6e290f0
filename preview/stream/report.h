// The streamed preview's report (QUIBVIEW.EXE, QUIB2VW.EXE): plain text on
// standard output, written while the program's logic runs, in the order the
// run meets things. Nothing is kept but a few counts per packet, so that the
// preview fits QUIB.EXE's data segment. Freestanding: it writes through the
// port's own standard output (wrapped.h) and reads the logic's state.
#pragma once

#include <stdint.h>

#include "platform/short_string.h"

namespace stream {

// Where the program's own bytes go: each line shown after its channel's
// prefix.
enum class Channel : uint8_t {
  kOutput,       // standard output: "  | "
  kErrorOutput,  // standard error: "  2| "
  kDump,         // the preview's dump of the loaded configuration: "  "
  kReport,       // the error report's file: "  > "
};

// The heading, the program file and how the program's own lines are shown.
void Start();

// The configuration search's existence test of `path` and its answer; the
// first one also shows the base directory the driver has chosen.
void Lookup(const String255& path, bool found);

// The open of the configuration file for reading.
void ConfigOpened(const char* name, int32_t error);

// The open of a packet for reading and writing; before the first, the
// loaded configuration. `handle` is the packet's when `error` is 0.
void PacketOpened(const char* name, int32_t error, int32_t handle);
bool IsPacket(int32_t handle);
void PacketClosed(int32_t handle);

// The walker's observer (Driver.Observer): a message DoReplace has worked
// on, or, with a negative `length`, the length field that ends the walk.
void ObserveMessage(uint32_t position, int32_t length);

// A read of the packet that found `found` of `asked` bytes at `position`.
void ReadCameShort(uint32_t position, uint32_t asked, uint32_t found);

// The error report the program would create at `name`.
void ReportCreated(const char* name);

// Bytes of the program's on `channel`.
void Relay(Channel channel, const char* bytes, uint32_t count);

// The channel of what the program writes on standard output for now.
void OutputTo(Channel channel);
Channel OutputChannel();

// A fatal run-time error ends the run.
void NoteFatal();

// The summary and the exit status the run would end with; gives the
// preview's own exit status: 0 the run would succeed, 1 no configuration
// file would be read, 2 a packet could not be opened, 3 the run would end
// with another status.
int32_t Finish(int32_t exit_code);

}  // namespace stream
