#include "platform/build_items.h"
#include "platform/platform.h"

const char* ProgramIdentification() {
  return kOs2Identification;
}
