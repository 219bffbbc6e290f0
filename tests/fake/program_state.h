// Puts the logic's globals and the in-memory platform back to the start of a
// run, so that one test process can run the program many times.
#pragma once

#include "tests/fake/fake_platform.h"

namespace fake {

void ResetAll(Flavour flavour = Flavour::kDos);

}  // namespace fake
