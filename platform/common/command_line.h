// Splitting a command line into arguments: every character from 0 to 32
// separates, quotes mean nothing.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/short_string.h"

uint16_t CountArguments(const char* line, size_t length);

// Argument `index` (1-based), cut to 255 characters; empty when there is no
// such argument.
String255 ArgumentAt(const char* line, size_t length, uint16_t index);
