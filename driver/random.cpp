#include "driver/random.h"

uint32_t RandomState = 0;

void SeedRandom(uint32_t seed) {
  RandomState = seed;
}

uint32_t RandomDraw(uint32_t n) {
  RandomState = RandomState * 134775813u + 1u;
  return static_cast<uint32_t>((static_cast<uint64_t>(RandomState) * n) >> 32);
}
