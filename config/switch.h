// The one-letter command-line switches.
#pragma once

#include "platform/short_string.h"

// The value of switch `letter` (-X, /X or -X: followed by the value); the
// last matching argument wins; empty when no argument carries it.
String255 GetSwitch(char letter);
