// Packets whose records lie across the end of the block that QUIB.EXE and
// QUIB2.EXE read ahead from the first record on: sixteen records of 4004
// bytes, then one whose message, or the length field after it, has its last
// byte just past the block's end (the tightest read across it), or whose
// next length field ends with the block (its message is read with the next
// block, from its own first byte, and written back there), then two more.
// Every message has a From line that the default rule of the DOS and OS/2
// cases rewrites.
#pragma once

#include <string>
#include <vector>

#include "testsupport/packet_bytes.h"

namespace block_end {

enum class Across { kLengthField, kMessage, kNothing };

inline std::string Packet(const std::string& kind, size_t block, Across across) {
  auto sized = [&](const std::string& subject, size_t size) {
    std::string message =
        "From: Original Sender With A Long Name <original.sender@example.org>\nSubject: " + kind +
        " " + subject + "\n\n";
    message.resize(size - 1, 'x');
    return message + "\n";
  };
  std::vector<std::string> messages;
  for (int i = 0; i < 16; ++i) messages.push_back(sized(std::to_string(i), 4000));
  // The 17th record starts at 64064; its message at 64068.
  size_t straddler = across == Across::kNothing
                         ? block - 64068 - 4
                         : block + 1 - 64068 - (across == Across::kLengthField ? 4 : 0);
  messages.push_back(sized("across", straddler));
  messages.push_back(sized("after", 3000));
  messages.push_back(sized("last", 500));
  return packets::Packet(messages);
}

// The messages of Packet, all of them.
constexpr int kMessages = 19;

}  // namespace block_end
