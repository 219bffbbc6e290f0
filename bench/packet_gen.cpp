// Writes a reply packet of benchmark messages (see message_maker.h).
// The same seed always gives the same packet.
//
//   quib_bench_packets OUTPUT (--bytes N | --messages N) [--kind news|mail] [--seed S]
//
// --bytes stops at the first record that reaches N bytes in all; --messages
// writes exactly N records. Prints what it wrote on one line.
#include <stdint.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/message_maker.h"
#include "testsupport/packet_bytes.h"

namespace {

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: quib_bench_packets OUTPUT (--bytes N | --messages N) [--kind news|mail] "
               "[--seed S]\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) Usage();
  const char* output = argv[1];
  uint64_t bytes_wanted = 0;
  uint64_t messages_wanted = 0;
  bool mail = false;
  uint64_t seed = 1;
  for (int i = 2; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    const char* value = argv[i + 1];
    if (option == "--bytes") {
      bytes_wanted = std::strtoull(value, nullptr, 10);
    } else if (option == "--messages") {
      messages_wanted = std::strtoull(value, nullptr, 10);
    } else if (option == "--kind") {
      if (std::strcmp(value, "mail") == 0) {
        mail = true;
      } else if (std::strcmp(value, "news") != 0) {
        Usage();
      }
    } else if (option == "--seed") {
      seed = std::strtoull(value, nullptr, 10);
    } else {
      Usage();
    }
  }
  if ((bytes_wanted == 0) == (messages_wanted == 0)) Usage();

  std::FILE* out = std::fopen(output, "wb");
  if (out == nullptr) {
    std::perror(output);
    return 1;
  }
  static char out_buffer[1 << 20];
  std::setvbuf(out, out_buffer, _IOFBF, sizeof out_buffer);

  Random random{seed};
  uint64_t total = 0;
  uint64_t messages = 0;
  uint64_t long_messages = 0;
  while (messages_wanted != 0 ? messages < messages_wanted : total < bytes_wanted) {
    std::string message = Message(random, mail);
    uint32_t length = static_cast<uint32_t>(message.size());
    std::string field = packets::LengthField(length);
    if (std::fwrite(field.data(), 1, 4, out) != 4 ||
        std::fwrite(message.data(), 1, message.size(), out) != message.size()) {
      std::perror(output);
      return 1;
    }
    total += 4 + message.size();
    ++messages;
    if (length > 8192) ++long_messages;
  }
  if (std::fclose(out) != 0) {
    std::perror(output);
    return 1;
  }
  std::printf("messages=%llu long=%llu bytes=%llu\n", static_cast<unsigned long long>(messages),
              static_cast<unsigned long long>(long_messages),
              static_cast<unsigned long long>(total));
  return 0;
}
