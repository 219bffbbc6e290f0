// The standard fatal-error lines of the two builds.
#pragma once

#include <stdint.h>

#include "platform/short_string.h"

// "Runtime error NNN at SSSS:OOOO." and a line end: the number as three
// digits, the address's high and low 16 bits as four hexadecimal digits.
String255 DosFatalLine(int32_t code, uint32_t address);

// "Runtime error N at XXXXXXXX TID=T." and a line end: the number in decimal
// (negative with "-"), the address as eight hexadecimal digits, the number
// of the thread in decimal.
String255 Os2FatalLine(int32_t code, uint32_t address, uint32_t thread);
