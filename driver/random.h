// The program's one random generator: 32-bit state, advanced by
// state := state * 134775813 + 1 at every draw.
#pragma once

#include <stdint.h>

// Sets the state; done once per run from the clock.
void SeedRandom(uint32_t seed);

// Advances the state and returns a number in 0..n-1 (0 when n is 0): the
// high 32 bits of the 64-bit product of the new state and n.
uint32_t RandomDraw(uint32_t n);
