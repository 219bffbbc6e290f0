// Matching one environment entry ("NAME=value") against a name, by the rule
// of each flavour (EnvRule, platform/flavour.h).
#pragma once

#include "platform/flavour.h"
#include "platform/short_string.h"

// The value part of `entry` when its name matches `name`, else none.
const char* EnvEntryValue(const char* entry, const char* name, EnvRule rule);
