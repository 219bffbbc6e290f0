// The machine word that the hot loops over a message move at a time, read
// and written at any address and allowed to alias the characters it covers.
#pragma once

#include <stdint.h>

using Word = uintptr_t;
typedef Word UnalignedWord __attribute__((may_alias, aligned(1)));
