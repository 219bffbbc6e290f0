/*
 * Builds packets from the inside out: Packet joins records, and Record puts a LengthField before
 * its message.
 */
#include "testsupport/packet_bytes.h"

namespace packets {

std::string LengthField(uint32_t length) {
  std::string field(4, '\0');
  // The shift runs 24, 16, 8, 0, so a length of 0x0102 gives the bytes 0, 0, 1, 2.
  for (int i = 0; i < 4; ++i) field[i] = static_cast<char>((length >> (24 - 8 * i)) & 0xFF);
  return field;
}

std::string Record(const std::string& message) {
  return LengthField(static_cast<uint32_t>(message.size())) + message;
}

std::string Packet(const std::vector<std::string>& messages) {
  std::string packet;
  for (const auto& message : messages) packet += Record(message);
  return packet;
}

}  // namespace packets
