// The bytes of reply packets, for building them in memory: a record is the
// message's length as 4 bytes, most significant first, then the message.
// Used by the unit tests, the end-to-end tests, the fuzz targets and the
// benchmarks' packet generator alike.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace packets {

// The 4-byte big-endian length field of a record.
std::string LengthField(uint32_t length);

// One record: the message's length field and its bytes.
std::string Record(const std::string& message);

// A packet holding `messages`, each as one record.
std::string Packet(const std::vector<std::string>& messages);

}  // namespace packets
