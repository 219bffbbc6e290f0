// Made-up but realistic reply messages for the benchmarks.
#pragma once

#include <stdint.h>

#include <string>

// splitmix64: small, fast and the same everywhere, so a seed always gives the
// same messages.
struct Random {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0..n-1
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }
  uint32_t Between(uint32_t low, uint32_t high) { return low + Below(high - low + 1); }
  bool Percent(uint32_t p) { return Below(100) < p; }
  template <typename T, size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(N)];
  }
};

// Header lines of a news article or a letter, each ended by a line feed,
// without the empty line that ends the header. Newsgroups, subjects,
// organisations, agents and addresses are drawn so that some messages match
// the rules of bench/bench.cfg and the others fall through to the default.
std::string NewsHeader(Random& random);
std::string MailHeader(Random& random);

// A body of about `size` bytes: lines of up to 72 characters, some quoted,
// paragraphs apart, ending with a signature.
std::string Body(Random& random, uint32_t size);

// A body size: mostly short, some medium, one in ten over 8192 bytes.
uint32_t BodySize(Random& random);

// A whole message: header, empty line, body.
std::string Message(Random& random, bool mail);
