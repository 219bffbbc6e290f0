/*
 * Resets the program's globals first, then the in-memory platform for `flavour`.
 */
#include "tests/fake/program_state.h"

#include "driver/program_state.h"

namespace fake {

void ResetAll(Flavour flavour) {
  ResetProgramState();
  Reset(flavour);
}

}  // namespace fake
