/*
 * Answers the program's identification query with the text held in the OS/2 flavour's constants.
 */
#include "platform/flavour.h"
#include "platform/platform.h"

const char* ProgramIdentification() {
  return kOs2Flavour.identification;
}
