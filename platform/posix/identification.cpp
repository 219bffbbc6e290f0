// The program identification text of each flavour.
#include "platform/build_items.h"
#include "platform/platform.h"
#include "platform/posix/flavour.h"

const char* ProgramIdentification() {
  return kOs2Flavour ? kOs2Identification : kDosIdentification;
}
