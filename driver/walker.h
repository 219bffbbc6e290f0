// The reply packet walker: rewrites every message of one packet in place.
#pragma once

#include <stdint.h>

#include "platform/short_string.h"

// Messages shorter than this are read whole, followed by zeros; longer ones
// through their first kHeaderBufferSize bytes.
constexpr int32_t kWholeMessageLimit = 8192;

// Walks the packet at `path`: each record is a 4-byte big-endian length and
// that many message bytes. Every message read whole goes through DoReplace
// and is written back at its place. A packet that cannot be opened, or whose
// message read or write fails, is left quietly from that record on.
void ProcessFile(const String255& path);
