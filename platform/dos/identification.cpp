#include "platform/platform.h"

const char* ProgramIdentification() {
  return "Vesk! Quib! [DOS] 1.5";
}
