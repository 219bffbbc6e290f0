// The program identification text of each flavour.
#include "platform/platform.h"
#include "platform/posix/flavour.h"

const char* ProgramIdentification() {
  return kOs2Flavour ? "Vesk! Quib! [OS2] 1.5" : "Vesk! Quib! [DOS] 1.5";
}
