// The build-time choice between the two host flavours: QUIB_OS2_FLAVOUR=0
// builds quib (the DOS flavour), =1 builds quib2 (the OS/2 flavour).
#pragma once

#include <stddef.h>

#ifndef QUIB_OS2_FLAVOUR
#error "QUIB_OS2_FLAVOUR must be defined as 0 (quib) or 1 (quib2)"
#endif

constexpr bool kOs2Flavour = QUIB_OS2_FLAVOUR != 0;

// The longest file name that an open, a create or a directory search uses;
// a longer name is cut to this many characters before anything else.
constexpr size_t kLongestFileName = kOs2Flavour ? 259 : 79;
