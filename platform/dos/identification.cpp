/*
 * Returns the identification text that kDosFlavour holds for the DOS build.
 */
#include "platform/flavour.h"
#include "platform/platform.h"

const char* ProgramIdentification() {
  return kDosFlavour.identification;
}
