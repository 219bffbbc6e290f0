// The build-time choice between the two host flavours: QUIB_OS2_FLAVOUR=0
// builds quib (the DOS flavour), =1 builds quib2 (the OS/2 flavour). The
// POSIX platform reads what differs between them from kFlavour.
#pragma once

#include "platform/flavour.h"

#ifndef QUIB_OS2_FLAVOUR
#error "QUIB_OS2_FLAVOUR must be defined as 0 (quib) or 1 (quib2)"
#endif

inline constexpr const FlavourItems& kFlavour = QUIB_OS2_FLAVOUR != 0 ? kOs2Flavour : kDosFlavour;
constexpr bool kOs2System = kFlavour.system == FlavourSystem::kOs2;
