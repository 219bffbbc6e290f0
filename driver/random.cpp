/*
 * Steps a shared 32-bit state and scales it to the range asked for.
 */
#include "driver/random.h"

#include "driver/driver_state.h"

void SeedRandom(uint32_t seed) {
  Driver.RandomState = seed;
}

uint32_t RandomDraw(uint32_t n) {
  Driver.RandomState = Driver.RandomState * 134775813u + 1u;
  return static_cast<uint32_t>((static_cast<uint64_t>(Driver.RandomState) * n) >> 32);
}
