// The program identification text of each flavour.
#include "platform/platform.h"
#include "platform/posix/flavour.h"

const char* ProgramIdentification() {
  return kFlavour.identification;
}
