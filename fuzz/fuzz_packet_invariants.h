// What a run may change in a reply packet, worked out from the packet as it
// was before the run, without the code that rewrites it: the records the
// walk reaches, and in each message the one region that may differ.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

namespace fuzz {

// A message that the walk reads whole and writes back: its first byte in the
// packet and the number of bytes moved (the length, or 8193 for a length of
// 8192 and more).
struct WalkedMessage {
  size_t start;
  size_t count;
};

struct WalkModel {
  std::vector<WalkedMessage> messages;
  // The packet ends 1 to 3 bytes into a length field that the walk reaches:
  // the run ends with read error 100.
  bool ends_in_length_field = false;
};

WalkModel ModelWalk(const std::string& packet);

// Empty when `after` keeps the promise relative to `before`, otherwise what
// was broken: the size is the same; in every walked message nothing before
// the From value changed, nothing from the pad header line's line feed on
// (from the old value's end when the pad header cannot take the blanks);
// nothing outside the walked messages changed. Beyond those regions, a
// message that changed must be exactly its replacement by the expansion the
// run made for it: the new value, and the shortfall of blanks at the end of
// the pad header line (the lines up to it moved up) or after the value.
// `pad_header` is the pad header name of the run's configuration;
// `expansions` holds one expansion per walked message, as the run left it
// when the message was written back.
std::string CheckRewrite(const std::string& before, const std::string& after, const WalkModel& walk,
                         const std::string& pad_header, const std::vector<std::string>& expansions);

}  // namespace fuzz
